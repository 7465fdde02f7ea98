/*
 * Checks GameData on its own, with neither the codec nor a booted game: the values a new save
 * starts with, the readers that choose between an old float field and its double successor, the
 * running aggregate, and Repair. The Repair tests spoil a default object field by field, call
 * Repair on it in place and then check what was filled, what was clamped and what was left alone.
 */
#include <gtest/gtest.h>

#include "foundation/save/GameData.h"

namespace {

using Harrowick::SaveData::GameData;

TEST(GameData, NewGameValues) {
  GameData d;
  EXPECT_EQ(d.SchemaVersion, 1);
  ASSERT_EQ(d.BuffSlots->size(), 5u);
  EXPECT_EQ((*d.BuffSlots)[0], "Wisp Tasks");
  // An unused slot is a null entry, not an empty string. Only the first of the five is assigned,
  // in line with the single unlocked slot below.
  for (size_t i = 1; i < 5; ++i) EXPECT_FALSE((*d.BuffSlots)[i].has_value());
  EXPECT_EQ(*d.AutoBuffSlots, std::vector<bool>(5, false));
  EXPECT_EQ(d.UnlockedBuffSlots, 1);
  EXPECT_EQ(d.DisciplePercent, 0.01f);
  EXPECT_EQ(d.CauldronEvaLevel, 1);
  EXPECT_EQ(d.OfflineTimeCap, 3600.0);
  EXPECT_EQ(d.OfflineTimeScaleMultiplier, 2.0);
  EXPECT_FALSE(d.DateQuitString.has_value());
  EXPECT_EQ(d.General->MaxRunDistance, 50.0f);
  EXPECT_EQ(d.General->NextRunNumber, 1);
  EXPECT_EQ(d.Forge->HighRollTopPercentThreshold, 0.9f);
  EXPECT_EQ(d.SavedPreferences->BuyMode, GameData::BuyMode::BuyMax);
  EXPECT_TRUE(d.SavedPreferences->ExtraBuyOptions);
  EXPECT_TRUE(d.SavedPreferences->ShowLevelText);
  EXPECT_EQ(d.SavedPreferences->TargetFps, 60);
}

TEST(GameData, ANewQuestRecordHasNoMaps) {
  // Code that records progress has to create these maps before it indexes into them.
  GameData::QuestRecord q;
  EXPECT_FALSE(q.KillProgress.has_value());
  EXPECT_FALSE(q.BuffCastProgress.has_value());
}

TEST(GameData, StatAggregateStartsOpenAndRecords) {
  // Starting min at plus infinity and max at minus infinity lets the first recorded value replace
  // both without a special case. After 2.5 alone, min, max and sum are all 2.5.
  GameData::ForgeStats::StatAgg a;
  EXPECT_EQ(a.min, std::numeric_limits<float>::infinity());
  EXPECT_EQ(a.max, -std::numeric_limits<float>::infinity());
  a.Record(2.5f);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.min, 2.5f);
  EXPECT_EQ(a.max, 2.5f);
  EXPECT_EQ(a.sum, 2.5);
}

TEST(GameData, LegacyReadersPreferTheWideValueUnlessItIsZero) {
  // A double of exactly 0 counts as not filled in, and the float is read instead: 0 with 12.5
  // gives 12.5, but 3 with 12.5 gives 3. The row with -1 shows that the test is for zero and not
  // for a positive value.
  struct Case {
    double wide;
    float narrow;
    double expected;
  } cases[] = {{0, 12.5f, 12.5}, {3, 12.5f, 3}, {0, 0, 0}, {-1, 7, -1}};
  for (auto& c : cases) {
    GameData::RunRecord r;
    r.DamageDealtDouble = c.wide;
    r.DamageDealt = c.narrow;
    r.DamageTakenDouble = c.wide;
    r.DamageTaken = c.narrow;
    EXPECT_EQ(r.DamageDealtAsDouble(), c.expected);
    EXPECT_EQ(r.DamageTakenAsDouble(), c.expected);
    GameData::GeneralStats g;
    g.DistanceTravelledDouble = c.wide;
    g.DistanceTravelled = c.narrow;
    EXPECT_EQ(g.DistanceTravelledAsDouble(), c.expected);
    GameData::MapStatistics m;
    m.StepsDouble = c.wide;
    m.Steps = c.narrow;
    m.LongestTrekDouble = c.wide;
    m.LongestTrek = c.narrow;
    EXPECT_EQ(m.StepsAsDouble(), c.expected);
    EXPECT_EQ(m.LongestTrekAsDouble(), c.expected);
  }
}

TEST(GameData, RepairFillsBuffSlotsToFive) {
  // A missing or short list is padded with null entries up to five, and a longer one keeps its
  // length: two entries become five with A and B still in front, while seven stay seven.
  struct Case {
    std::optional<std::vector<GameData::Text>> slots;
    size_t expected;
  } cases[] = {{std::nullopt, 5}, {std::vector<GameData::Text>{std::string("A"), std::string("B")}, 5},
               {std::vector<GameData::Text>(7, std::string("X")), 7}};
  for (auto& c : cases) {
    GameData d;
    d.BuffSlots = c.slots;
    d.Repair();
    ASSERT_EQ(d.BuffSlots->size(), c.expected);
    // Only the entries beyond the original ones must be null; for the list of seven this loop does
    // not run.
    size_t kept = c.slots ? c.slots->size() : 0;
    for (size_t i = kept; i < 5; ++i) EXPECT_FALSE((*d.BuffSlots)[i].has_value());
    if (c.slots && c.slots->size() == 2) {
      EXPECT_EQ((*d.BuffSlots)[1], "B");
    }
  }
}

TEST(GameData, RepairClampsCountsAndRaisesTheDiscipleRate) {
  // Unlocked buff slots are held to 1 to 5 and auto-buff slots to 0 to 5. A rate of 0 or -1
  // becomes 0.1, which is more than the 0.01 of a new game, while 0.01 itself is positive and is
  // kept.
  struct Case {
    int buff, autoBuff;
    float disciple;
    int buffOut, autoOut;
    float discipleOut;
  } cases[] = {{0, -2, 0.0f, 1, 0, 0.1f}, {9, 9, -1.0f, 5, 5, 0.1f}, {3, 2, 0.01f, 3, 2, 0.01f}};
  for (auto& c : cases) {
    GameData d;
    d.UnlockedBuffSlots = c.buff;
    d.UnlockedAutoBuffSlots = c.autoBuff;
    d.DisciplePercent = c.disciple;
    d.Repair();
    EXPECT_EQ(d.UnlockedBuffSlots, c.buffOut);
    EXPECT_EQ(d.UnlockedAutoBuffSlots, c.autoOut);
    EXPECT_EQ(d.DisciplePercent, c.discipleOut);
  }
}

TEST(GameData, RepairFillsTheCollectionsTheGameNeedsAndNothingElse) {
  GameData d;
  d.Resources.reset();
  d.SkillData.reset();
  d.EnemyKills.reset();
  d.CompletedNpcTasks.reset();
  d.PinnedQuests.reset();
  d.EquipmentBySlot.reset();
  d.AutoBuffSlots = std::vector<bool>{true};
  d.CauldronCardCounts.reset();
  d.CauldronTotals.reset();
  d.Quests.reset();
  d.SavedPreferences.reset();
  d.UpgradeLevels.reset();
  d.Disciples.reset();
  d.Forge.reset();
  d.TaskRecords.reset();
  d.General.reset();
  d.CauldronEvaLevel = 0;
  d.Repair();
  EXPECT_TRUE(d.Resources && d.SkillData && d.EnemyKills && d.CompletedNpcTasks && d.PinnedQuests &&
              d.EquipmentBySlot && d.CauldronCardCounts && d.CauldronTotals && d.Quests);
  EXPECT_EQ(*d.AutoBuffSlots, (std::vector<bool>{true, false, false, false, false}));
  // Missing preferences come back with their new-game values, such as ShowLevelText on, and not
  // zeroed.
  ASSERT_TRUE(d.SavedPreferences);
  EXPECT_TRUE(d.SavedPreferences->ShowLevelText);
  // These five stay absent after Repair, so code that uses them must still check first. A zero
  // CauldronEvaLevel is not raised to the starting value of 1 either.
  EXPECT_FALSE(d.UpgradeLevels || d.Disciples || d.Forge || d.TaskRecords || d.General);
  EXPECT_EQ(d.CauldronEvaLevel, 0);
}

}  // namespace
