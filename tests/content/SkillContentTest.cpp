/*
 * Checks the skills, their milestones and the settings asset that lists them. The settings list is
 * the reference for which skills exist: the folder must hold as many, and a task that names a
 * skill must name one on it. Milestones are checked by type, since the type decides which of their
 * fields matter. Some checks need all skills together, such as unique milestone ids and the use of
 * each type and stat, so those tests collect sets while looping and compare them at the end.
 */
#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "world/skills/MilestoneBonus.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillControllerSettings.h"
#include "world/services/StatUpgrade.h"
#include "world/tasks/TaskData.h"

using content_check::ContentCheck;
using content_check::ExpectInRange;
using content_check::ExpectRef;
using content_check::ExpectSprite;
using Dunmarrow::Skills::MilestoneBonus;
using Dunmarrow::Skills::MilestoneType;
using Dunmarrow::Skills::Skill;
using Dunmarrow::Skills::SkillControllerSettings;

namespace {

class SkillContentTest : public ContentCheck {
 protected:
  static std::vector<Skill*> All() { return engine::ContentDatabase::LoadAll<Skill>("Skills"); }
};

TEST_F(SkillContentTest, TheSixSkillsAreListedWithTheCombatSkill) {
  const auto* settings = engine::ContentDatabase::FindByName<SkillControllerSettings>("SkillController");
  ASSERT_NE(settings, nullptr);
  // References that lead nowhere are checked separately, so a broken one is reported as such and
  // not only as a wrong list of names below.
  EXPECT_TRUE(settings->Unresolved().empty());
  std::vector<std::string> names;
  for (const Skill* s : settings->Skills()) names.push_back(s->name);
  // Comparing vectors checks the order as well as the names, so reordering the settings list fails
  // here.
  EXPECT_EQ(names, (std::vector<std::string>{"Woodcutting", "Mining", "Fishing", "Farming", "Looting", "Combat"}));
  ASSERT_NE(settings->combatSkill.get(), nullptr);
  EXPECT_EQ(settings->combatSkill->name, "Combat");
  // Catches a skill file that was added without being put on the settings list.
  EXPECT_EQ(All().size(), names.size()) << "a skill in the folder that the controller does not list";
}

TEST_F(SkillContentTest, CurvesNamesAndIconsMakeSense) {
  for (const Skill* s : All()) {
    EXPECT_FALSE(MilestoneBonus::IsBlank(s->skillName)) << s->name;
    ExpectSprite(s->skillIcon, s->name + " skillIcon");
    ExpectInRange(s->xpForFirstLevel, 1, 1e4, s->name + " xpForFirstLevel");
    ExpectInRange(s->xpLevelMultiplier, 1, 3, s->name + " xpLevelMultiplier");
    ExpectInRange(s->taskSpeedPerLevel, 0, 0.1, s->name + " taskSpeedPerLevel");
  }
}

TEST_F(SkillContentTest, MilestonesAreOrderedIdentifiedAndComplete) {
  std::set<MilestoneType> kinds;
  // Declared outside the skill loop, so a milestone id must be unique across all skills, not just
  // within its own.
  std::set<std::string> ids;
  for (const Skill* s : All()) {
    EXPECT_FALSE(s->milestones.empty()) << s->name;
    // Starting at 1 rejects a level requirement below 1. Equal levels are allowed: 5, 5, 10
    // passes, while 10, 5 fails at the second entry.
    int previous = 1;
    for (const MilestoneBonus& m : s->milestones) {
      const std::string at = s->name + " milestone \"" + m.bonusID + "\"";
      kinds.insert(m.type);
      EXPECT_FALSE(MilestoneBonus::IsBlank(m.bonusID)) << at;
      EXPECT_TRUE(ids.insert(m.bonusID).second) << at << ": the id is taken";
      EXPECT_GE(m.levelRequirement, previous) << at << ": listed before a lower level";
      previous = m.levelRequirement;
      EXPECT_FALSE(m.GetDescription(s->skillName).empty()) << at;
      // The two doubling types may have a chance above 1, up to 5. A value of 1.5 passes for
      // DoubleXP but fails for SpawnWisp, where 1 is the limit.
      const bool stacking = m.type == MilestoneType::DoubleResources || m.type == MilestoneType::DoubleXP;
      // Stat increases are left out because they are judged by their amount and target below, not
      // by a chance.
      if (m.type != MilestoneType::StatIncrease) ExpectInRange(m.chance, 0.001, stacking ? 5 : 1, at + " chance");
      if (m.type == MilestoneType::StatIncrease) {
        ExpectRef(m.statUpgrade, at + " statUpgrade", false);
        // The limit depends on how the amount is meant: a percent bonus is a fraction of at most
        // 1, a flat one may reach 100. An amount of 5 passes as flat and fails as percent.
        ExpectInRange(m.statAmount, 1e-3, m.percentBonus ? 1 : 100, at + " statAmount");
      }
      if (m.type == MilestoneType::SpawnWisp) {
        ExpectInRange(m.wispDuration, 1, 600, at + " wispDuration");
        // The spawn config is optional, but once it is given, none of its skill references may be
        // empty or unresolved.
        if (m.wispSpawnConfig)
          for (const auto& ref : m.wispSpawnConfig->capableSkills) ExpectRef(ref, at + " capableSkills", false);
      }
      // Kill experience is never doubled, so a combat DoubleXP milestone would do nothing.
      if (s->name == "Combat") {
        EXPECT_NE(m.type, MilestoneType::DoubleXP) << at;
      }
    }
  }
  // Runs only after all skills have been read, since a type may be used by any of them. It counts
  // from 0 up to SpawnWisp, so a type added after that one needs a new bound.
  for (int k = 0; k <= static_cast<int>(MilestoneType::SpawnWisp); ++k)
    EXPECT_TRUE(kinds.count(static_cast<MilestoneType>(k))) << MilestoneBonus::TypeName(static_cast<MilestoneType>(k))
                                                            << " is used by no skill";
}

TEST_F(SkillContentTest, StatMilestonesNameTheHeroStatUpgrades) {
  const std::set<std::string> stats = {"Damage", "Attack Rate", "Defense", "Health", "Move Speed", "Regeneration"};
  std::set<std::string> named;
  for (const Skill* s : All())
    for (const MilestoneBonus& m : s->milestones)
      if (m.type == MilestoneType::StatIncrease) {
        // Names the skill that points at an unknown stat. The comparison after the loop covers the
        // other direction, a stat that no milestone raises.
        EXPECT_TRUE(stats.count(m.statUpgrade.name())) << s->name << ": " << m.statUpgrade.name();
        named.insert(m.statUpgrade.name());
      }
  EXPECT_EQ(named, stats);
}

TEST_F(SkillContentTest, GeneratedDescriptionsReadAsAuthored) {
  const Skill* mining = engine::ContentDatabase::FindByName<Skill>("Mining");
  ASSERT_NE(mining, nullptr);
  ASSERT_NE(mining->FindMilestone("mining_instant_1"), nullptr);
  // The expected texts contain both the wording and the tuned numbers, so changing the description
  // generator or these Mining milestones means updating the strings here.
  EXPECT_EQ(mining->FindMilestone("mining_instant_1")->GetDescription(mining->skillName),
            "Provides a 4% chance to instantly complete mining tasks.");
  EXPECT_EQ(mining->FindMilestone("mining_health")->GetDescription(mining->skillName), "Increases Health by 5%.");
  EXPECT_EQ(mining->FindMilestone("mining_wisp")->GetDescription(mining->skillName),
            "Provides a 2% chance to summon an Wisp that performs Mining tasks for 12 seconds.");
}

TEST_F(SkillContentTest, EveryTaskSkillIsListed) {
  const auto* settings = engine::ContentDatabase::FindByName<SkillControllerSettings>("SkillController");
  ASSERT_NE(settings, nullptr);
  const auto listed = settings->Skills();
  for (const auto* task : engine::ContentDatabase::LoadAll<Dunmarrow::Tasks::TaskData>("Tasks")) {
    // A task may have no skill at all. That differs from a reference that is given but does not
    // resolve, which fails just below.
    if (task->associatedSkill.empty()) continue;
    const Skill* s = task->associatedSkill.get();
    ASSERT_NE(s, nullptr) << task->name << ": \"" << task->associatedSkill.name() << "\" names no skill";
    // Resolving is not enough: a skill asset can exist without being on the settings list, so the
    // pointer is searched for there.
    EXPECT_NE(std::find(listed.begin(), listed.end(), s), listed.end()) << task->name << ": " << s->name;
  }
}

}  // namespace
