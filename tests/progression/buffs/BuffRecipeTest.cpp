/*
 * Questions single recipes, without a buff manager, about their effects, duration, cooldown, wisps
 * and texts. The answers combine the base values in the recipe file with the upgrades whose quest
 * is completed and with the cauldron, whose first number raises effects and timed durations by a
 * percentage and whose second cuts cooldowns. They follow the current state at each call, so tests
 * change quests or cauldron and ask the same recipe again.
 */
#include <string>
#include <vector>

#include "progression/buffs/BuffTestSupport.h"

using namespace buff_test;

namespace {

class BuffRecipes : public BuffWorld {};

TEST_F(BuffRecipes, EffectsOfOneTypeSumWhereTheTypeFirstAppearsAndPowerScalesAllButReapDistance) {
  // The two damage entries are split by another type on purpose: the merged entry must take the
  // place of the first one.
  BuffRecipe* r = Recipe("Fury", {{"baseEffects", {Effect("DamagePercent", 4), Effect("MaxDistanceIncrease", 50),
                                                   Effect("DamagePercent", 6)}},
                                  {"upgrades", {{{"quest", "Witch1"}, {"additionalEffects", {Effect("DamagePercent", 5)}}},
                                                // No quest: never counts.
                                                {{"additionalEffects", {Effect("DefensePercent", 99)}}}}}});
  ASSERT_NE(r, nullptr);
  // Without a quest manager no upgrade counts, but the cauldron's power applies.
  UseCauldron(20, 0);
  auto effects = r->GetAggregatedEffects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].type, BuffEffectType::DamagePercent);
  // (4 + 6) x 1.2 = 12, while the flat distance of 50 is left unscaled.
  EXPECT_FLOAT_EQ(effects[0].value, 12);
  EXPECT_EQ(effects[1].type, BuffEffectType::MaxDistanceIncrease);
  EXPECT_FLOAT_EQ(effects[1].value, 50);

  MakeQuests()->completed = {"Witch1"};
  effects = r->GetAggregatedEffects();
  ASSERT_EQ(effects.size(), 2u);
  // The completed quest adds its 5 before scaling: (4 + 6 + 5) x 1.2 = 18. The upgrade without a
  // quest still adds no defense entry, so the size stays 2.
  EXPECT_FLOAT_EQ(effects[0].value, 18);
}

TEST_F(BuffRecipes, DurationCooldownAndWispsFollowUpgradesAndTheCauldron) {
  auto* quests = MakeQuests();
  quests->completed = {"Witch1", "Witch2"};
  BuffRecipe* far = Recipe("Far", {{"durationType", "DistancePercent"},
                                   {"baseDuration", 0.9},
                                   {"upgrades", {{{"quest", "Witch1"}, {"durationDelta", 0.2}}}}});
  UseCauldron(10, 0);
  // 0.9 + 0.2 is already above the whole run, before any power is applied.
  EXPECT_FLOAT_EQ(far->GetDuration(), 1);  // clamped
  EXPECT_EQ(far->GetDescriptionLines().back(), "Distance: 100%");

  // An instant-tasks step lengthens a distance recipe on its own.
  BuffRecipe* instant = Recipe("Instant", {{"durationType", "DistancePercent"},
                                           {"baseDuration", 0.2},
                                           {"upgrades", {{{"quest", "Witch2"}, {"additionalEffects", {Effect("InstantTasks", 1)}}}}}});
  UseCauldron(0, 0);
  // The upgrade has no durationDelta, yet the share goes from 0.2 to the whole run because it adds
  // InstantTasks.
  EXPECT_FLOAT_EQ(instant->GetDuration(), 1);

  BuffRecipe* timed = Recipe("Timed", {{"baseDuration", 30},
                                       {"baseCooldown", 60},
                                       {"baseWispCount", 1},
                                       {"upgrades", {{{"quest", "Witch1"}, {"wispCountDelta", -3}, {"cooldownDelta", 0}}}}});
  // Duration is 30 x 1.5 = 45 and cooldown is 60 x (1 - 0.25) = 45.
  UseCauldron(50, 25);
  EXPECT_FLOAT_EQ(timed->GetDuration(), 45);
  EXPECT_FLOAT_EQ(timed->GetCooldown(), 45);
  UseCauldron(0, 100);
  EXPECT_FLOAT_EQ(timed->GetCooldown(), 0);
  // A cut of 140 percent would give 60 x -0.4 = -24, so the cooldown is held at zero.
  UseCauldron(0, 140);
  EXPECT_FLOAT_EQ(timed->GetCooldown(), 0);
  // 1 - 3 would be negative and is held at zero, and a count of zero leaves the wisp line out of
  // the description.
  EXPECT_EQ(timed->GetWispCount(), 0);
  for (const auto& line : timed->GetDescriptionLines()) EXPECT_EQ(line.find("Wisps:"), std::string::npos) << line;
}

TEST_F(BuffRecipes, DescriptionLinesHoldThreeEffectsEachThenWispsThenTiming) {
  BuffRecipe* r = Recipe("All Seven", {{"description", "Everything at once."},
                                       {"baseWispCount", 2},
                                       {"baseDuration", 30},
                                       {"baseCooldown", 90},
                                       {"baseEffects", {Effect("MoveSpeedPercent", 5), Effect("DamagePercent", 10),
                                                        Effect("DefensePercent", 15), Effect("AttackSpeedPercent", 2.5f),
                                                        Effect("TaskSpeedPercent", 20), Effect("HealthRegenPercent", 30),
                                                        Effect("CritChancePercent", 1)}}});
  const std::vector<std::string> lines = r->GetDescriptionLines();
  // One description line, three effect lines for seven effects (3 + 3 + 1), one for wisps and one
  // for timing.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Everything at once.");
  EXPECT_EQ(lines[1], "Move Speed +5%, Damage +10%, Defense +15%");
  EXPECT_EQ(lines[2], "Attack Speed +2.5%, Task Speed +20%, Health Regen +30%");
  EXPECT_EQ(lines[3], "Crit Chance +1%");
  EXPECT_EQ(lines[4], "Wisps: 2");
  // rfind from position 0 tests for a prefix. The format of the times is left open here; only the
  // labels and the 30 are checked.
  EXPECT_EQ(lines[5].rfind("Duration: ", 0), 0u) << lines[5];
  EXPECT_NE(lines[5].find(", Cooldown: "), std::string::npos) << lines[5];
  EXPECT_NE(lines[5].find("30"), std::string::npos) << lines[5];
}

TEST_F(BuffRecipes, EffectTexts) {
  // Flat distance is rounded up to a whole number, so 24.2 and 25 read alike, while percentages
  // keep their decimal. InstantTasks ignores its value, and a type outside the enum gives an empty
  // text.
  const struct {
    BuffEffectType type;
    float value;
    const char* text;
  } cases[] = {
      {BuffEffectType::MaxDistancePercent, 10, "Max Reap Distance +10%"},
      {BuffEffectType::MaxDistanceIncrease, 24.2f, "Max Reap Distance +25"},
      {BuffEffectType::MaxDistanceIncrease, 25, "Max Reap Distance +25"},
      {BuffEffectType::InstantTasks, 3, "Tasks complete instantly"},
      {BuffEffectType::ResourceMultiplier, 52.5f, "Resource Gains +52.5%"},
      {static_cast<BuffEffectType>(42), 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BuffRecipe::DescribeEffect({c.type, c.value}), c.text) << c.text;
}

// 0.3 x 100 lands a hair above 30 in floating point; the line shows what was meant.
TEST_F(BuffRecipes, DistancePercentRoundsUpFromTheIntendedValue) {
  // 0.301 is the counterpart to 0.3: 30.1 is really above 30 and must still become 31, so the
  // allowance for float error has to stay well under a tenth of a percent.
  const struct {
    float fraction;
    const char* line;
  } cases[] = {{0.3f, "Distance: 30%"}, {0.15f, "Distance: 15%"}, {0.7f, "Distance: 70%"},
               {0.301f, "Distance: 31%"}, {0.0f, "Distance: 0%"}};
  for (const auto& c : cases) {
    BuffRecipe* r = Recipe("Far", {{"durationType", "DistancePercent"}, {"baseDuration", c.fraction}});
    EXPECT_EQ(r->GetDescriptionLines().back(), c.line);
  }
}

TEST_F(BuffRecipes, DisplayNameFallsBackToTheAssetName) {
  // An empty title counts the same as having none.
  EXPECT_EQ(Recipe("Nameless", {{"title", ""}})->GetDisplayName(), "Nameless");
  EXPECT_EQ(Recipe("Named", {{"title", "Swift Boots"}})->GetDisplayName(), "Swift Boots");
}

TEST_F(BuffRecipes, ARequiredQuestLocksTheRecipeUntilCompleted) {
  BuffRecipe* r = Recipe("Gated", {{"requiredQuest", "Witch1"}});
  EXPECT_FALSE(r->Unlocked());  // no quest manager
  auto* quests = MakeQuests();
  EXPECT_FALSE(r->Unlocked());
  quests->completed = {"Witch1"};
  EXPECT_TRUE(r->Unlocked());
  // Without a requiredQuest there is nothing to wait for.
  EXPECT_TRUE(Recipe("Free", {})->Unlocked());
}

TEST_F(BuffRecipes, BrokenFilesAreRefusedWithAReason) {
  // Covers unknown names for a duration type, an effect and a wisp, and values of the wrong JSON
  // type.
  const nlohmann::json broken[] = {
      {{"durationType", "Forever"}},
      {{"baseEffects", {{{"type", "Teleport"}, {"value", 1}}}}},
      {{"baseEffects", {{{"type", "DamagePercent"}, {"value", "lots"}}}}},
      {{"upgrades", "none"}},
      {{"wispConfig", {{"wispType", "Dragon"}}}},
  };
  for (const auto& j : broken) {
    // Loading into a new recipe each time keeps one case from affecting the next.
    BuffRecipe r;
    std::string error;
    EXPECT_FALSE(r.Load(j, error)) << j.dump();
    EXPECT_FALSE(error.empty()) << j.dump();
  }
}

}  // namespace
