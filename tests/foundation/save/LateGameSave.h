/*
 * Builds one large GameData in memory by starting from the new-game defaults and writing over
 * them, so that a field not set here keeps its default. The result depends on the seed alone: two
 * calls with the same seed give equal saves, and different seeds change the play time, the
 * resource amounts and the enemy kills. Most entries derive their numbers from a loop index, which
 * makes a swapped or lost entry show up in a comparison.
 */
#pragma once
// A late-game save for tests and benchmarks; no test framework needed.
#include <string>
#include <vector>

#include "foundation/save/GameData.h"

namespace save_samples {

using Harrowick::SaveData::GameData;

// A save from deep into the game: every map filled (70 resources, 50 runs, 30 quests,
// 100 enemy kinds, a full forge record). `seed` changes the numbers so saves can be told apart.
inline GameData LateGameSave(int seed = 1) {
  // The code below dereferences d's maps, lists and nested records without a check, relying on the
  // default constructor to have created them. A member that starts absent needs an emplace first,
  // as the quest maps get.
  GameData d;
  d.DateQuitString = "03/14/2025 16:05:09";
  d.DateStarted = "01/02/2024 08:00:00";
  d.GameVersionCreated = "1.2.17";
  d.LastGameVersion = "1.2.17";
  d.PlayTime = 123456.75 + seed;
  d.CurrentTime = 0.5f;
  d.OfflineTime = 42.25;
  d.TimeScale = 1.0f;
  d.CompletionPercentage = 61.5f;
  d.DisciplePercent = 0.35f;
  d.CauldronStew = 1.5e9;
  d.CauldronEvaLevel = 12;
  d.CauldronEvaXp = 4567.125;
  d.CraftingMasteryLevel = 7;
  d.CraftingMasteryXP = 88.5f;
  d.UnlockedBuffSlots = 5;
  d.UnlockedAutoBuffSlots = 3;
  // Holds a null and an empty string side by side, two states that an encoder must keep apart.
  d.BuffSlots = std::vector<GameData::Text>{std::string("Wisp Tasks"), std::string("Haste"), std::nullopt,
                                             std::string("Ward"), std::string("")};
  d.AutoBuffSlots = std::vector<bool>{true, false, true, false, false};
  d.SavedPreferences->Notation = GameData::NumberTypes::Engineering;
  d.SavedPreferences->BuyMode = GameData::BuyMode::Buy50;
  d.SavedPreferences->LayerTab = GameData::Tab{6};
  for (int i = 0; i < 12; ++i) (*d.SavedPreferences->Foldouts)["Foldout" + std::to_string(i)] = i % 2 == 0;
  for (int i = 0; i < 70; ++i) {
    std::string name = "Resource " + std::to_string(i);
    GameData::ResourceEntry e;
    // The added 0.125 has an exact binary form, so the amounts can be compared exactly: entry 2
    // with seed 1 holds 2000001.125.
    e.Amount = 1e6 * i + seed + 0.125;
    e.Earned = i % 3 != 0;
    e.BestPerMinute = i * 17.5;
    e.Tier = i % 5;
    (*d.Resources)[name] = e;
    GameData::ResourceRecord r;
    r.TotalReceived = 2e6 * i + 0.5;
    r.TotalSpent = 1e5 * i;
    (*d.ResourceStats)[name] = r;
    GameData::DiscipleGenerationRecord g;
    (*g.StoredResources)[name] = i * 1.25;
    (*g.TotalCollected)[name] = i * 100.0;
    g.Progress = 0.25f;
    g.LastGenerationTime = 1.7e9 + i;
    // Only the first 20 of the 70 resources get a disciple record, each of which stores and
    // collects just its own resource.
    if (i < 20) (*d.Disciples)[name] = g;
    (*d.CauldronCardCounts)["RES:" + name] = i * 7;
  }
  for (int i = 0; i < 100; ++i) (*d.EnemyKills)["Enemy " + std::to_string(i)] = 1000.0 * i + seed;
  for (int i = 0; i < 30; ++i) {
    GameData::QuestRecord q;
    q.Completed = i % 2 == 0;
    // A new quest record has no maps, so each is created before it is indexed.
    q.KillProgress.emplace();
    (*q.KillProgress)["Enemy 1"] = i;
    q.BuffCastProgress.emplace();
    (*q.BuffCastProgress)["Haste"] = i * 2;
    q.DistanceTravelProgress = i * 10.5;
    // Far above 2^53, where neighbouring doubles are 128 apart: passed through a double, the added
    // index of 1 to 29 would vanish.
    q.CompletedTimestamp = 638770000000000000LL + i;
    q.TasksBaselineSet = true;
    q.TasksBaseline = i;
    (*d.Quests)["Quest " + std::to_string(i)] = q;
    d.CompletedNpcTasks->insert(std::string("npc") + std::to_string(i));
  }
  for (int i = 0; i < 5; ++i) d.PinnedQuests->push_back(std::string("Quest ") + std::to_string(i));
  for (int i = 0; i < 12; ++i) {
    GameData::SkillProgress s;
    s.CurrentXP = 12.5f * i;
    s.Level = i;
    s.Milestones->push_back(std::string("m") + std::to_string(i));
    (*d.SkillData)["Skill " + std::to_string(i)] = s;
    (*d.UpgradeLevels)["Upgrade " + std::to_string(i)] = i;
  }
  for (int i = 0; i < 25; ++i) {
    // The keys are integers from 1 to 25, one above the loop index, so that a task with nothing
    // completed still has key 1.
    GameData::TaskRecord t;
    t.TotalCompleted = i * 40;
    t.TimeSpent = i * 3.5f;
    t.XpGained = i * 1.25f;
    (*d.TaskRecords)[i + 1] = t;
  }
  for (int i = 0; i < 6; ++i) {
    GameData::MapStatistics m;
    // Only the double fields are set, and the float ones keep their defaults. For Map 0 the double
    // is 0 as well, so its readers fall back to the float.
    m.StepsDouble = 1e5 * i;
    m.LongestTrekDouble = 900.5 * i;
    m.Kills = i * 100;
    (*d.MapStats)["Map " + std::to_string(i)] = m;
  }
  auto& g = *d.General;
  g.DistanceTravelledDouble = 9.87654321e7;
  g.TotalKills = 54321;
  g.MaxRunDistance = 812.5f;
  g.NextRunNumber = 1001;
  for (int i = 0; i < 50; ++i) {
    GameData::RunRecord r;
    // Runs are numbered 950 to 999, all below the NextRunNumber of 1001 set above.
    r.RunNumber = 950 + i;
    r.MapType = "Map " + std::to_string(i % 6);
    r.Duration = 300.5f + i;
    r.Distance = 700.25f + i;
    r.ResourcesCollected = 1e4 * i;
    r.DamageDealtDouble = 1e7 + i;
    // The three flags are set independently. Their periods of 7, 11 and 13 meet only at index 0
    // within these 50 runs, so run 950 carries all three and no other run more than one.
    r.Died = i % 7 == 0;
    r.Reaped = i % 11 == 0;
    r.Abandoned = i % 13 == 0;
    g.RecentRuns->push_back(r);
  }
  const char* slots[] = {"Weapon", "Helmet", "Chest", "Boots"};
  for (int s = 0; s < 4; ++s) {
    Harrowick::SaveData::GearItemRecord item;
    // The slot name is stored twice, in the item and as its map key, and the two must agree.
    item.slot = slots[s];
    item.rarity = "Epic";
    for (int a = 0; a < 4; ++a) item.affixes->push_back(Harrowick::SaveData::GearAffixRecord{"stat" + std::to_string(a), 1.5f * a, 0.25 * a});
    (*d.EquipmentBySlot)[slots[s]] = item;
  }
  auto& f = *d.Forge;
  f.TotalCrafts = 4000;
  f.AverageCraftsPerUpgrade = 13.25f;
  for (int i = 0; i < 10; ++i) {
    // Ten cores share five rarities and four slots, so keys repeat. Counts added with += pile up:
    // Rarity 1 gets 1 + 6 = 7. Plain assignments keep the last round: affix count 1 ends at 6 * 3
    // = 18.
    std::string core = "Core " + std::to_string(i), rarity = "Rarity " + std::to_string(i % 5),
                slot = slots[i % 4], stat = "Stat " + std::to_string(i);
    (*f.ResourcesSpent)[core] = i * 1000.0;
    (*f.CraftsByCore)[core] = i * 10;
    (*f.CraftsBySlot)[slot] += i;
    (*f.CraftsByRarity)[rarity] += i;
    (*f.RarityCountsByCore)[core].emplace()[rarity] = i;
    (*f.SlotCountsByCore)[core].emplace()[slot] = i;
    (*f.AffixCountDistribution)[i % 5] = i * 3;
    // Two values per statistic give the aggregate a real range: round 2 records 3 and 5, for a
    // count of 2 and a sum of 8.
    GameData::ForgeStats::StatAgg agg;
    agg.Record(1.5f * i);
    agg.Record(2.5f * i);
    (*f.StatRolls)[stat] = agg;
    // Indexing creates an absent inner map the first time a rarity appears. It is filled only when
    // absent, since a second emplace would throw away earlier entries: Rarity 1 must end up with
    // both Stat 1 and Stat 6. The slot maps below follow the same rule.
    auto& byRarity = (*f.StatRollsByRarity)[rarity];
    if (!byRarity) byRarity.emplace();
    (*byRarity)[stat] = agg;
    auto& bySlot = (*f.StatRollsBySlot)[slot];
    if (!bySlot) bySlot.emplace();
    (*bySlot)[stat] = agg;
    GameData::ForgeStats::FloatAgg fa;
    fa.Record(0.5 * i);
    (*f.UpgradeScoreDeltaBySlot)[slot] = fa;
    GameData::ForgeStats::ResourceAgg ra;
    ra.Record(3.0 * i);
    (*f.SalvageYieldPerResource)[core] = ra;
    (*f.HighestRollByStat)[stat] = 9.5f * i;
    (*f.CumulativeStatTotalsByStat)[stat] = 99.5 * i;
    (*f.BestPieceScoreByCore)[core] = 0.5f * i;
    (*f.BestAbsolutePieceSlotByCore)[core] = slot;
    (*f.IvanXpByCore)[core] = i * 2.5;
    (*f.AutocraftStopReasons)["Reason " + std::to_string(i)] = i;
  }
  return d;
}

}  // namespace save_samples
