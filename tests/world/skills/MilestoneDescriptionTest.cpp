/*
 * Pins the sentences a milestone bonus generates about itself and the errors raised when its JSON
 * is malformed. Description cases go from JSON through Load to GetDescription, while broken cases
 * are written as whole skill files and looked up by name, so they also cover the loader's logging.
 * Wisp durations depend on a global upgrade controller, which one test replaces with a fixed-value
 * fake.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "world/skills/MilestoneBonus.h"
#include "SkillTestFixture.h"
#include "world/services/IStatUpgradeController.h"

using Dunmarrow::Skills::MilestoneBonus;
using Dunmarrow::Skills::MilestoneType;
using nlohmann::json;

namespace {

// Answers every total with a fixed value.
class FixedUpgrades : public Dunmarrow::Services::IStatUpgradeController {
 public:
  std::vector<const Dunmarrow::Upgrades::StatUpgrade*> list;
  float total = 0;
  std::vector<const Dunmarrow::Upgrades::StatUpgrade*> UpgradeList() const override { return list; }
  // The upgrade's own base value and level play no part here, so a test sets the exact bonus
  // through total. Whether an upgrade is listed is controlled separately through list.
  float GetTotalValue(const Dunmarrow::Upgrades::StatUpgrade* u) const override { return u ? total : 0; }
};

struct DescriptionCase {
  const char* name;
  json milestone;
  std::string skillName;
  std::string expected;
};

class MilestoneDescription : public skills_test::SkillFixture {
 protected:
  void SetUp() override {
    SkillFixture::SetUp();
    WriteStat("Damage");
    WriteSkill("Fishing");
    WriteSkill("Farming");
  }
  void TearDown() override {
    // The registered instance is a member of this fixture, so the global pointer must let go of it
    // before the fixture is destroyed.
    Dunmarrow::Services::IStatUpgradeController::ClearInstance(&upgrades_);
    SkillFixture::TearDown();
  }
  static MilestoneBonus Read(const json& j) {
    MilestoneBonus m;
    std::string error;
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed load
    // is therefore reported, and the test goes on with whatever was read.
    EXPECT_TRUE(m.Load(j, error)) << error;
    return m;
  }
  FixedUpgrades upgrades_;
};

TEST_F(MilestoneDescription, GeneratedTextsByKind) {
  // Chances are fractions shown as percentages with at most one decimal and no trailing zero:
  // 0.125 gives 12.5% and 0.05 gives 5%. They are not capped, so 1.5 reads as 150%. A wisp names
  // its single capable skill, says "various" for two, and falls back to the skill name passed in
  // when it has no config.
  const DescriptionCase cases[] = {
      {"instant task", {{"type", "InstantTask"}, {"chance", 0.05}}, "Mining",
       "Provides a 5% chance to instantly complete mining tasks."},
      {"instant task, blank name", {{"type", "InstantTask"}, {"chance", 0.125}}, " ",
       "Provides a 12.5% chance to instantly complete tasks."},
      {"instant kill", {{"type", "InstantKill"}, {"chance", 0.02}}, "Combat",
       "Provides a 2% chance to instantly kill enemies."},
      {"double resources", {{"type", "DoubleResources"}, {"chance", 1.5}}, "Mining",
       "Provides a 150% chance to double resources gained."},
      {"double xp", {{"type", "DoubleXP"}, {"chance", 0.333}}, "Mining",
       "Provides a 33.3% chance to gain double XP."},
      {"flat stat", {{"type", "StatIncrease"}, {"statUpgrade", "Damage"}, {"statAmount", 2.5}}, "Mining",
       "Increases Damage by 2.5."},
      {"percent stat", {{"type", "StatIncrease"}, {"statUpgrade", "Damage"}, {"percentBonus", true}, {"statAmount", 0.1}},
       "Mining", "Increases Damage by 10%."},
      {"stat of amount 0", {{"type", "StatIncrease"}, {"statUpgrade", "Damage"}}, "Mining", "Increases Damage."},
      {"no stat", {{"type", "StatIncrease"}, {"statAmount", 5}}, "Mining", "Increases stat by 5."},
      {"wisp of one skill",
       {{"type", "SpawnWisp"}, {"chance", 0.02}, {"wispSpawnConfig", {{"capableSkills", {"Fishing"}}}}}, "Mining",
       "Provides a 2% chance to summon an Wisp that performs Fishing tasks for 10 seconds."},
      {"wisp of two skills",
       {{"type", "SpawnWisp"}, {"chance", 0.02}, {"wispDuration", 7.5},
        {"wispSpawnConfig", {{"capableSkills", {"Fishing", "Farming"}}}}},
       "Mining", "Provides a 2% chance to summon an Wisp that performs various tasks for 7.5 seconds."},
      {"wisp without a config", {{"type", "SpawnWisp"}, {"chance", 0.02}}, "Mining",
       "Provides a 2% chance to summon an Wisp that performs Mining tasks for 10 seconds."},
      {"authored text wins", {{"type", "DoubleXP"}, {"bonusDescription", "Twice the lessons."}}, "Mining",
       "Twice the lessons."},
      {"blank authored text is ignored", {{"type", "DoubleXP"}, {"bonusDescription", "  "}, {"chance", 0.5}}, "Mining",
       "Provides a 50% chance to gain double XP."},
  };
  for (const auto& tc : cases) EXPECT_EQ(Read(tc.milestone).GetDescription(tc.skillName), tc.expected) << tc.name;

  MilestoneBonus odd;
  // A file with an out-of-range kind is refused on load, so the value is forced in with a cast to
  // reach the fallback, which must be an empty text.
  odd.type = static_cast<MilestoneType>(42);
  EXPECT_EQ(odd.GetDescription("Mining"), "");
}

TEST_F(MilestoneDescription, WispTimeCountsTheLifetimeUpgrade) {
  Write("Upgrades/Wisp Lifetime", {{"type", "StatUpgrade"}, {"baseValue", 2}, {"statIncreasePerLevel", 1}});
  MilestoneBonus m = Read({{"type", "SpawnWisp"}, {"chance", 0.1}});
  upgrades_.total = 4.25f;
  Dunmarrow::Services::IStatUpgradeController::SetInstance(&upgrades_);
  // Without the upgrade among the controller's list the base time stands.
  EXPECT_EQ(m.GetDescription("Looting"),
            "Provides a 10% chance to summon an Wisp that performs Looting tasks for 10 seconds.");
  // Listed now, the upgrade adds its total to the default time: 10 + 4.25 = 14.25. That is an
  // exact tie in binary, so the expected 14.3 fixes rounding upwards, where rounding half to even
  // would give 14.2.
  upgrades_.list = {FindStat("Wisp Lifetime")};
  EXPECT_EQ(m.GetDescription("Looting"),
            "Provides a 10% chance to summon an Wisp that performs Looting tasks for 14.3 seconds.");
}

struct BrokenCase {
  const char* name;
  json milestone;
  const char* fragment;
};

TEST_F(MilestoneDescription, BrokenSkillFilesAreNamedAndSkipped) {
  // Each fragment is the offending key in its quotes, so the error has to point at the field as
  // well as the skill. The 1e60 case is a valid double but lies beyond the largest float, about
  // 3.4e38.
  const BrokenCase cases[] = {
      {"unknown kind", {{"type", "Teleport"}}, "\"type\""},
      {"kind out of range", {{"type", 9}}, "\"type\""},
      {"chance as text", {{"chance", "high"}}, "\"chance\""},
      {"chance beyond a float", {{"chance", 1e60}}, "\"chance\""},
      {"level as a fraction", {{"levelRequirement", 2.5}}, "\"levelRequirement\""},
      {"bad wisp kind", {{"wispSpawnConfig", {{"wispType", "Dragon"}}}}, "\"wispType\""},
      {"stat as a number", {{"statUpgrade", 3}}, "\"statUpgrade\""},
  };
  for (const auto& tc : cases) {
    WriteSkill("Broken", json::array({tc.milestone}));
    // The capture starts before the lookup because FindSkill is what provokes the error. A new one
    // per case keeps an earlier message from satisfying a later check.
    engine::LogCapture log;
    EXPECT_EQ(FindSkill("Broken"), nullptr) << tc.name;
    EXPECT_TRUE(log.Contains("Broken", engine::LogLevel::Error)) << tc.name;
    EXPECT_TRUE(log.Contains(tc.fragment, engine::LogLevel::Error)) << tc.name;
  }
}

}  // namespace
