/*
 * Exercises the skill controller from experience grants through level-ups and milestone unlocks to
 * the effects those milestones give. One group of tests records the announcements in order,
 * another passes progress through the save, and a third scripts the random draws so that chance
 * effects become exact. Tests generally write skill files first, then look the skills up and build
 * a controller from them. A save root has to exist before the controller does if listed skills are
 * to start with progress; without one, a skill has none until its first grant.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/core/EventHandler.h"
#include "world/skills/MilestoneBonus.h"
#include "SkillTestFixture.h"

using Dunmarrow::Skills::MilestoneBonus;
using Dunmarrow::Skills::MilestoneType;
using Dunmarrow::Skills::Skill;
using Dunmarrow::Skills::SkillController;
using nlohmann::json;

namespace {

// The default chance of 1 makes an effect certain, so tests about unlocking can query multipliers
// without scripting a draw.
json Milestone(int level, const std::string& id, const std::string& type, float chance = 1) {
  return {{"levelRequirement", level}, {"bonusID", id}, {"type", type}, {"chance", chance}};
}

// Everything the controller announces, in order.
class SkillEvents : public skills_test::SkillFixture {
 protected:
  void Listen(SkillController* c) {
    // All three handlers append to one vector, which is what lets a test check the order across
    // different events. The experience entry is a bare "xp"; its numbers are kept apart because
    // they need a tolerance.
    c->OnLevelUp.Subscribe([this](const Skill* s, int level) { log.push_back(s->name + " level " + std::to_string(level)); });
    c->OnMilestoneUnlocked.Subscribe([this](const Skill* s, const MilestoneBonus& m) { log.push_back(s->name + " unlocked " + m.bonusID); });
    c->OnExperienceGained.Subscribe([this](const Skill*, float current, float need) {
      log.push_back("xp");
      lastCurrent = current;
      lastNeed = need;
    });
  }
  std::vector<std::string> log;
  float lastCurrent = -1, lastNeed = -1;
};

TEST_F(SkillEvents, OneGrantRaisesSeveralLevelsThenReportsTheNextNeed) {
  WriteSkill("Mining");
  const Skill* mining = FindSkill("Mining");
  SkillController* c = MakeController({mining});
  c->AddExperience(mining, 5);
  // Listening starts after the first 5 XP, so the log holds the second grant alone.
  Listen(c);
  c->AddExperience(mining, 50);

  const auto* p = c->GetProgress(mining);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Level, 3);
  // Level 1 costs 10 and level 2 costs 10 * 2^1.5 = 28.2843, so 55 XP reaches level 3 with 16.7157
  // left. The next need is 10 * 3^1.5 = 51.9615. Experience is reported once, after both
  // level-ups, with these final figures.
  EXPECT_NEAR(p->CurrentXP, 55 - 10 - 28.2843f, 1e-3);
  EXPECT_EQ(log, (std::vector<std::string>{"Mining level 2", "Mining level 3", "xp"}));
  EXPECT_NEAR(lastCurrent, 16.7157f, 1e-3);
  EXPECT_NEAR(lastNeed, 51.9615f, 1e-3);
}

TEST_F(SkillEvents, GrantsThatAreNotPositiveFiniteNumbersAreRefused) {
  WriteSkill("Mining");
  const Skill* mining = FindSkill("Mining");
  // The skill is left unlisted so that it has no progress at the start. A null result after each
  // grant then shows that the refusal comes before any record is created.
  SkillController* c = MakeController({});
  Listen(c);
  for (float xp : {0.0f, -3.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()}) {
    c->AddExperience(mining, xp);
    EXPECT_EQ(c->GetProgress(mining), nullptr) << xp;
  }
  c->AddExperience(nullptr, 10);
  EXPECT_TRUE(log.empty());
}

// A curve that asks for nothing would level up forever; the level stays and the grant is kept.
TEST_F(SkillEvents, LevellingStopsWhenTheNextLevelAsksForNothing) {
  // Zero and negative costs must both stop the loop. The lone "xp" entry shows that the grant is
  // still announced although no level was gained.
  for (float first : {0.0f, -5.0f}) {
    log.clear();
    WriteSkill("Broken", json::array(), {{"xpForFirstLevel", first}});
    const Skill* broken = FindSkill("Broken");
    SkillController* c = MakeController({broken});
    Listen(c);
    c->AddExperience(broken, 7);
    ASSERT_NE(c->GetProgress(broken), nullptr);
    EXPECT_EQ(c->GetProgress(broken)->Level, 1) << first;
    EXPECT_FLOAT_EQ(c->GetProgress(broken)->CurrentXP, 7) << first;
    EXPECT_EQ(log, std::vector<std::string>{"xp"}) << first;
  }
}

TEST_F(SkillEvents, AHugeGrantRaisesAtMostTheCapAndTheNextGrantGoesOn) {
  WriteSkill("Mining");
  const Skill* mining = FindSkill("Mining");
  SkillController* c = MakeController({mining});
  c->AddExperience(mining, 1e30f);
  // The cap limits the levels gained per call, not the total. The surplus stays stored, so the 1
  // XP grant that follows triggers another full batch of levels.
  EXPECT_EQ(c->GetProgress(mining)->Level, 1 + SkillController::kMaxLevelsPerGrant);
  c->AddExperience(mining, 1);
  EXPECT_EQ(c->GetProgress(mining)->Level, 1 + 2 * SkillController::kMaxLevelsPerGrant);
  EXPECT_TRUE(std::isfinite(c->GetProgress(mining)->CurrentXP));
}

TEST_F(SkillEvents, MilestonesUnlockInListOrderAndASharedIdOnlyOnce) {
  WriteSkill("Mining", json::array({Milestone(3, "late", "InstantTask"), Milestone(2, "early", "DoubleXP"),
                                    Milestone(2, "early", "DoubleResources"), Milestone(5, "far", "InstantTask")}));
  const Skill* mining = FindSkill("Mining");
  SkillController* c = MakeController({mining});
  Listen(c);
  // This pays the level 1 cost exactly, so meeting the need is enough to level up and nothing is
  // left over. The following 30 then covers 28.2843 for level 3, and level 5 stays out of reach.
  c->AddExperience(mining, 10);  // level 2
  c->AddExperience(mining, 30);  // level 3
  EXPECT_EQ(log, (std::vector<std::string>{"Mining level 2", "Mining unlocked early", "xp", "Mining level 3",
                                           "Mining unlocked late", "xp"}));
  EXPECT_EQ(c->GetProgress(mining)->Milestones, (std::vector<std::string>{"early", "late"}));
  // The id stands for its first milestone: a DoubleXP, not the DoubleResources that shares it.
  EXPECT_TRUE(c->IsMilestoneUnlocked(mining, mining->milestones[2]));
  // The unlocked DoubleXP has chance 1, so the base of 1 rises to 2, while DoubleResources stays
  // at the neutral 1.
  EXPECT_EQ(c->GetEffectMultiplier(mining, MilestoneType::DoubleXP), 2);
  EXPECT_EQ(c->GetEffectMultiplier(mining, MilestoneType::DoubleResources), 1);
  EXPECT_FALSE(c->IsMilestoneUnlocked(mining, mining->milestones[3]));
  EXPECT_FALSE(c->IsMilestoneUnlocked(mining, nullptr));
}

TEST_F(SkillEvents, LoadUnlocksAndAnnouncesWhatTheStoredLevelAllows) {
  WriteSkill("Mining", json::array({Milestone(5, "five", "InstantTask"), Milestone(9, "nine", "InstantTask")}));
  const Skill* mining = FindSkill("Mining");
  Harrowick::Oracle* root = MakeRoot();
  SkillController* c = MakeController({mining});
  Listen(c);
  (*root->saveData.SkillData)["Mining"] = Record(7, 3.5f);
  // Level 7 passes the requirement of 5 but not that of 9. Loading announces the unlock alone,
  // with no level-up or experience event, since the level was stored and not earned here.
  Harrowick::EventHandler::LoadData();
  EXPECT_EQ(log, std::vector<std::string>{"Mining unlocked five"});
  EXPECT_EQ(c->GetProgress(mining)->Level, 7);
  EXPECT_FLOAT_EQ(c->GetProgress(mining)->CurrentXP, 3.5f);
}

class SkillSave : public skills_test::SkillFixture {};

TEST_F(SkillSave, ProgressRoundTripsThroughTheSaveAndUnlistedSkillsStay) {
  WriteSkill("Mining", json::array({Milestone(2, "two", "InstantTask")}));
  WriteSkill("Fishing");
  const Skill* mining = FindSkill("Mining");
  const Skill* fishing = FindSkill("Fishing");
  Harrowick::Oracle* root = MakeRoot();
  (*root->saveData.SkillData)["Retired"] = Record(12, 4, {"old"});
  SkillController* c = MakeController({mining, fishing});
  // Mining starts at level 1 from the root, so 15 XP pays the 10 for level 2 and leaves the 5
  // checked below. Fishing gets no grant but is still saved at level 1 because it is listed.
  c->AddExperience(mining, 15);
  Harrowick::EventHandler::OnSaveData.Raise();

  const auto& saved = *root->saveData.SkillData;
  ASSERT_TRUE(saved.at("Mining").has_value());
  EXPECT_EQ(saved.at("Mining")->Level, 2);
  EXPECT_FLOAT_EQ(saved.at("Mining")->CurrentXP, 5);
  EXPECT_EQ(*saved.at("Mining")->Milestones, (std::vector<std::optional<std::string>>{"two"}));
  EXPECT_EQ(saved.at("Fishing")->Level, 1);
  ASSERT_TRUE(saved.count("Retired"));
  EXPECT_EQ(saved.at("Retired")->Level, 12);

  engine::Destroy(c->gameObject());
  Frames(1);
  // The second controller has nothing but the save to start from, and Fishing is dropped from its
  // list to show that saving leaves records it does not manage in place.
  SkillController* again = MakeController({mining});
  EXPECT_EQ(again->GetProgress(mining)->Level, 2);
  EXPECT_TRUE(again->IsMilestoneUnlocked(mining, mining->milestones[0]));
  EXPECT_EQ(again->GetProgress(fishing), nullptr);  // no longer listed: not loaded ...
  Harrowick::EventHandler::OnSaveData.Raise();
  EXPECT_EQ(root->saveData.SkillData->at("Fishing")->Level, 1);  // ... but kept
}

TEST_F(SkillSave, AnUnlistedSkillGoesOnFromItsStoredRecord) {
  WriteSkill("Looting");
  const Skill* looting = FindSkill("Looting");
  Harrowick::Oracle* root = MakeRoot();
  (*root->saveData.SkillData)["Looting"] = Record(4, 2);
  SkillController* c = MakeController({});
  // An unlisted skill is picked up from its stored record on the first grant: 2 + 1 = 3 XP at
  // level 4. Starting afresh would have given level 1 with 1 XP.
  c->AddExperience(looting, 1);
  EXPECT_EQ(c->GetProgress(looting)->Level, 4);
  EXPECT_FLOAT_EQ(c->GetProgress(looting)->CurrentXP, 3);
}

TEST_F(SkillSave, DamagedRecordsReadAsAFreshLevelWithAWarning) {
  WriteSkill("Mining");
  const Skill* mining = FindSkill("Mining");
  Harrowick::Oracle* root = MakeRoot();
  // Three kinds of damage share one record: a level below 1, experience that is not a number, and
  // a null milestone entry. Each is repaired separately, so the valid id "a" survives.
  auto rec = Record(0, std::nanf(""), {"a"});
  rec.Milestones->push_back(std::nullopt);
  (*root->saveData.SkillData)["Mining"] = rec;
  engine::LogCapture log;
  SkillController* c = MakeController({mining});
  EXPECT_EQ(c->GetProgress(mining)->Level, 1);
  EXPECT_FLOAT_EQ(c->GetProgress(mining)->CurrentXP, 0);
  EXPECT_EQ(c->GetProgress(mining)->Milestones, std::vector<std::string>{"a"});
  EXPECT_TRUE(log.Contains("Mining", engine::LogLevel::Warning));
}

TEST_F(SkillSave, WithoutARootNothingIsLoadedOrSaved) {
  WriteSkill("Mining");
  const Skill* mining = FindSkill("Mining");
  SkillController* c = MakeController({mining});
  EXPECT_EQ(c->GetProgress(mining), nullptr);
  Harrowick::EventHandler::OnSaveData.Raise();  // must not crash
  // The first grant creates the progress at level 1, and 10 XP is exactly the cost of the next
  // level.
  c->AddExperience(mining, 10);
  EXPECT_EQ(c->GetProgress(mining)->Level, 2);
}

class SkillEffects : public skills_test::SkillFixture {
 protected:
  // With a save root every listed skill loads at level 1, which unlocks its level-1 milestones.
  void SetUp() override {
    SkillFixture::SetUp();
    MakeRoot();
  }
  // A skill whose milestones (all unlocked at level 1) have these chances.
  const Skill* SkillWith(const std::string& type, std::vector<float> chances) {
    json list = json::array();
    // Every milestone gets its own id (m0, m1 and so on), since a shared id would stand for its
    // first milestone only and the chances would not add up.
    for (size_t i = 0; i < chances.size(); ++i) list.push_back(Milestone(1, "m" + std::to_string(i), type, chances[i]));
    WriteSkill("Probe", list);
    return FindSkill("Probe");
  }
};

struct MultiplierCase {
  const char* name;
  std::vector<float> chances;
  float draw;
  int expected;
};

TEST_F(SkillEffects, StackingMultipliersTakeTheWholePartAndRollTheRest) {
  // The chances are summed: 0.75 + 0.5 = 1.25 gives a sure 1 + 1 = 2, and the remaining 0.25 is
  // rolled for one more. A draw of 0.25 hits because equality counts, giving 3, while 0.3 misses
  // and leaves 2. When nothing remains, even a draw of 0 adds nothing.
  const MultiplierCase cases[] = {
      {"one certain", {1}, 0.99f, 2},
      {"half, draw at the edge", {0.5f}, 0.5f, 2},
      {"half, draw above", {0.5f}, 0.51f, 1},
      {"0.75 and 0.5, low draw", {0.75f, 0.5f}, 0.25f, 3},
      {"0.75 and 0.5, high draw", {0.75f, 0.5f}, 0.3f, 2},
      {"chance 0, draw 0", {0}, 0, 1},
      {"two certain, draw 0", {1, 1}, 0, 3},
      {"none", {}, 0, 1},
  };
  for (const auto& tc : cases) {
    for (MilestoneType type : {MilestoneType::DoubleResources, MilestoneType::DoubleXP}) {
      const Skill* s = SkillWith(MilestoneBonus::TypeName(type), tc.chances);
      SkillController* c = MakeController({s});
      engine::Random::Script({tc.draw});
      EXPECT_EQ(c->GetEffectMultiplier(s, type), tc.expected) << tc.name;
      // The draw is scripted again so that both queries see the same number. RollForEffect must
      // then agree with the multiplier, being true exactly when that is above 1.
      engine::Random::Script({tc.draw});
      EXPECT_EQ(c->RollForEffect(s, type), tc.expected > 1) << tc.name;
      engine::Destroy(c->gameObject());
    }
  }
}

TEST_F(SkillEffects, WithoutProgressEveryAnswerIsNeutral) {
  // The milestone would be certain if it were unlocked, so a false roll below comes from the
  // missing progress and not from luck.
  const Skill* s = SkillWith("InstantTask", {1});
  SkillController* c = MakeController({});
  EXPECT_EQ(c->GetEffectMultiplier(s, MilestoneType::DoubleResources), 1);
  EXPECT_EQ(c->GetEffectMultiplier(nullptr, MilestoneType::DoubleResources), 1);
  EXPECT_FALSE(c->RollForEffect(s, MilestoneType::InstantTask));
  EXPECT_FALSE(c->RollForEffect(nullptr, MilestoneType::InstantKill));
  EXPECT_FLOAT_EQ(c->GetTaskSpeedMultiplier(s), 1);
  EXPECT_FLOAT_EQ(c->GetResourceGainMultiplier(), 1);
  EXPECT_FLOAT_EQ(c->GetFlatStatBonus(nullptr), 0);
}

struct RollCase {
  const char* name;
  std::vector<float> chances;
  float draw1, draw2;
  bool expected;
};

TEST_F(SkillEffects, ChanceRollsTakeTheFirstMilestoneThatSucceeds) {
  // Unlike the stacking kinds, these chances are not summed: each milestone is tried in turn with
  // a draw of its own. With 0.1 and 0.5, a draw of 0.2 misses the first and 0.4 hits the second.
  // Equality counts as a hit, except that a chance of 0 fails even on a draw of 0.
  const RollCase cases[] = {
      {"certain", {1}, 1, 1, true},
      {"at the chance", {0.3f}, 0.3f, 1, true},
      {"above the chance", {0.3f}, 0.31f, 1, false},
      {"chance 0 never, also on a draw of 0", {0}, 0, 0, false},
      {"second one succeeds", {0.1f, 0.5f}, 0.2f, 0.4f, true},
      {"both miss", {0.1f, 0.5f}, 0.2f, 0.6f, false},
  };
  for (const auto& tc : cases) {
    for (MilestoneType type : {MilestoneType::InstantTask, MilestoneType::InstantKill}) {
      const Skill* s = SkillWith(MilestoneBonus::TypeName(type), tc.chances);
      SkillController* c = MakeController({s});
      engine::Random::Script({tc.draw1, tc.draw2});
      EXPECT_EQ(c->RollForEffect(s, type), tc.expected) << tc.name;
      engine::Destroy(c->gameObject());
    }
  }
}

TEST_F(SkillEffects, StatBonusesSumOverEverySkillByKind) {
  WriteStat("Damage");
  WriteStat("Defense");
  json percent = Milestone(1, "combat_damage", "StatIncrease");
  percent["statUpgrade"] = "Damage";
  percent["percentBonus"] = true;
  percent["statAmount"] = 0.1;
  json flat = Milestone(1, "mining_damage", "StatIncrease");
  flat["statUpgrade"] = "Damage";
  flat["statAmount"] = 5;
  // Level 50 is never reached here, so this 100 must stay out of the flat sum. Were it counted,
  // the result would be 105 instead of 5.
  json locked = Milestone(50, "mining_damage_late", "StatIncrease");
  locked["statUpgrade"] = "Damage";
  locked["statAmount"] = 100;
  WriteSkill("Combat", json::array({percent}));
  WriteSkill("Mining", json::array({flat, locked}));
  // Damage gets its percentage from one skill and its flat amount from the other, so the sums have
  // to cross skills and still keep the two kinds apart.
  SkillController* c = MakeController({FindSkill("Combat"), FindSkill("Mining")});
  EXPECT_FLOAT_EQ(c->GetPercentStatBonus(FindStat("Damage")), 0.1f);
  EXPECT_FLOAT_EQ(c->GetFlatStatBonus(FindStat("Damage")), 5);
  EXPECT_FLOAT_EQ(c->GetFlatStatBonus(FindStat("Defense")), 0);
  EXPECT_FLOAT_EQ(c->GetPercentStatBonus(nullptr), 0);
}

TEST_F(SkillEffects, EachLevelSpeedsTasksAndCombatLevelsRaiseDrops) {
  WriteSkill("Mining", json::array(), {{"taskSpeedPerLevel", 0.02}});
  WriteSkill("Combat", json::array(), {{"xpForFirstLevel", 1}});
  const Skill* mining = FindSkill("Mining");
  const Skill* combat = FindSkill("Combat");
  SkillController* c = MakeController({mining, combat}, combat);
  c->AddExperience(mining, 10 + 28.3f);  // level 3
  c->AddExperience(combat, 1);           // level 2
  // The level itself is the factor, not the levels gained: 1 + 3 * 0.02 = 1.06 at level 3. Drops
  // follow the combat skill in the same way, where level 2 gives 1.02, or 0.01 per level.
  EXPECT_FLOAT_EQ(c->GetTaskSpeedMultiplier(mining), 1.06f);
  EXPECT_FLOAT_EQ(c->GetResourceGainMultiplier(), 1.02f);
  EXPECT_EQ(c->CombatSkill(), combat);
}

TEST_F(SkillEffects, WispMilestonesSummonThroughTheHookWhenTheirChanceHits) {
  WriteSkill("Fishing");
  json withConfig = Milestone(1, "wisp", "SpawnWisp", 0.5f);
  withConfig["wispDuration"] = 12;
  withConfig["wispSpawnConfig"] = {{"capableSkills", {"Fishing"}}, {"wispType", "Selective"}};
  json plain = Milestone(1, "plain", "SpawnWisp", 0.25f);
  WriteSkill("Mining", json::array({withConfig, plain, Milestone(1, "other", "InstantTask")}));
  const Skill* mining = FindSkill("Mining");
  SkillController* c = MakeController({mining});

  c->SummonMilestoneWisps(mining);  // no hook yet: nothing happens

  struct Call {
    const Dunmarrow::WispSpawnConfig* config;
    float duration;
    std::vector<const Skill*> fallback;
    bool lifetime;
    int count;
  };
  std::vector<Call> calls;
  Dunmarrow::Skills::MilestoneWispSpawner::SetHook(
      [&](const Dunmarrow::WispSpawnConfig* config, float d, const std::vector<const Skill*>& f, bool l, int n) {
        calls.push_back({config, d, f, l, n});
      });
  // Each wisp milestone takes one draw in list order. Here 0.5 meets the first chance of 0.5, and
  // 0.3 misses the second chance of 0.25, so there is one call.
  engine::Random::Script({0.5f, 0.3f});
  c->SummonMilestoneWisps(mining);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_NE(calls[0].config, nullptr);
  EXPECT_EQ(calls[0].config->wispType, Dunmarrow::Hero::WispType::Selective);
  EXPECT_EQ(calls[0].config->CapableSkills(), std::vector<const Skill*>{FindSkill("Fishing")});
  EXPECT_FLOAT_EQ(calls[0].duration, 12);
  // The skill that summoned the wisp is passed along as the fallback even when the config names
  // capable skills of its own.
  EXPECT_EQ(calls[0].fallback, std::vector<const Skill*>{mining});
  EXPECT_TRUE(calls[0].lifetime);
  EXPECT_EQ(calls[0].count, 1);

  // The outcome is reversed: 0.9 misses 0.5 and 0.1 hits 0.25. The plain milestone has no config,
  // so the hook receives null and the default duration of 10.
  engine::Random::Script({0.9f, 0.1f});
  c->SummonMilestoneWisps(mining);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].config, nullptr);
  EXPECT_FLOAT_EQ(calls[1].duration, 10);
}

}  // namespace
