/*
 * Drives the gameplay stat tracker through runs, sessions, kills, damage, resources and tasks, and
 * checks its lifetime, run, session and map figures. A run opens with BeginRun, takes its distance
 * from hero positions and closes with EndRun, AbandonRun or the quit event; closing turns it into
 * a numbered record. The save tests put data in the root's save before making a tracker, or raise
 * the load event afterwards, then compare what comes back. Several tests reset the runtime, after
 * which a new root and tracker are needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "world/resources/InventoryTestSupport.h"
#include "world/tasks/TaskData.h"

using namespace inventory_test;

namespace {

// Stands in for a map recipe: the tracker keeps only its asset name.
struct Recipe : engine::Asset {
  explicit Recipe(const std::string& n) { name = n; }
};

class GameplayStatTrackerTest : public InventoryWorld {
 protected:
  void SetUp() override {
    InventoryWorld::SetUp();
    MakeRoot();
  }
  // A run on the recipe that reaches x = distance after `seconds`.
  void PlayRun(GameplayStatTracker* t, float distance, double seconds = 1, bool died = false) {
    // The first position sets the baseline at x = 1, so the steps come to distance - 1 while the
    // run distance is the x reached. A distance of 12 gives 11 steps.
    t->BeginRun(&meadow);
    t->RecordHeroPosition({1, 5});
    Seconds(seconds);
    t->RecordHeroPosition({distance, 5});
    t->EndRun(died, false);
  }
  Recipe meadow{"Meadow"};
  Recipe mine{"Mine"};
};

TEST_F(GameplayStatTrackerTest, CountersCountLifetimeAlwaysAndTheRunOnlyInARun) {
  auto* t = MakeTracker();
  for (bool inRun : {false, true}) {
    SCOPED_TRACE(inRun ? "in a run" : "in town");
    // Each pass starts from a new root and tracker, so the lifetime totals below are the same both
    // times.
    engine::Runtime::Reset();
    MakeRoot();
    t = MakeTracker();
    if (inRun) t->BeginRun(&meadow);
    t->AddKill("Green Slime");
    t->AddDeath();
    t->AddDamageDealt(2.5f);
    // Negative and zero amounts are ignored, so the totals stay at 2.5 dealt and 4 taken.
    t->AddDamageDealt(-1);
    t->AddDamageTaken(4);
    t->AddDamageTaken(0);
    t->AddTimesReaped();
    t->AddBuffCast();
    t->AddCriticalHit();
    t->AddResources(6, false);
    t->AddResources(3, true);
    // The total is 6 + 3 = 9 with the -2 ignored, and the bonus share is the 3 that was flagged.
    t->AddResources(-2, true);
    EXPECT_EQ(t->TotalKills, 1);
    EXPECT_EQ(t->SlimesKilled, 1);
    EXPECT_EQ(t->Deaths, 1);
    EXPECT_DOUBLE_EQ(t->DamageDealt, 2.5);
    EXPECT_DOUBLE_EQ(t->DamageTaken, 4);
    EXPECT_EQ(t->TimesReaped, 1);
    EXPECT_EQ(t->BuffsCast, 1);
    EXPECT_EQ(t->CriticalHits, 1);
    EXPECT_DOUBLE_EQ(t->TotalResourcesGathered, 9);

    EXPECT_EQ(t->CurrentRunKills, inRun ? 1 : 0);
    EXPECT_EQ(t->SessionDeaths, inRun ? 1 : 0);
    EXPECT_EQ(t->SessionReaps, inRun ? 1 : 0);
    EXPECT_DOUBLE_EQ(t->CurrentRunDamageDealt(), inRun ? 2.5 : 0);
    EXPECT_DOUBLE_EQ(t->CurrentRunDamageTaken(), inRun ? 4 : 0);
    EXPECT_DOUBLE_EQ(t->CurrentRunResources(), inRun ? 9 : 0);
    EXPECT_DOUBLE_EQ(t->CurrentRunBonusResources, inRun ? 3 : 0);
    const auto* m = t->GetMapStats(&meadow);
    // Statistics for a map come into being only through a run on it; in town the lookup gives
    // null.
    ASSERT_EQ(m != nullptr, inRun);
    if (m) {
      EXPECT_EQ(m->Kills, 1);
      EXPECT_EQ(m->Deaths, 1);
      EXPECT_DOUBLE_EQ(m->DamageDealtDouble, 2.5);
      EXPECT_DOUBLE_EQ(m->DamageTakenDouble, 4);
      EXPECT_DOUBLE_EQ(m->ResourcesGathered, 9);
    }
  }
  EXPECT_EQ(t->GetMapStats(nullptr), nullptr);
}

TEST_F(GameplayStatTrackerTest, SlimesAreKillsWhoseNameContainsSlime) {
  // The match ignores case and accepts the word inside a longer name, but a space within it breaks
  // the match.
  struct Case {
    const char* name;
    bool slime;
  } cases[] = {{"Slime", true}, {"Big SLIME King", true}, {"slimeling", true}, {"", false}, {"Skeleton Archer", false},
               {"Sli me", false}};
  auto* t = MakeTracker();
  int expected = 0;
  for (const auto& c : cases) {
    t->AddKill(c.name);
    expected += c.slime;
    EXPECT_EQ(t->SlimesKilled, expected) << c.name;
  }
  // All six names count as kills, the empty one included, while three of them are slimes.
  EXPECT_EQ(t->TotalKills, 6);
}

TEST_F(GameplayStatTrackerTest, HeroPositionsAddStepsAfterTheBaseline) {
  auto* t = MakeTracker();
  std::vector<float> heard;
  t->OnDistanceAdded.Subscribe([&](float d) { heard.push_back(d); });
  t->RecordHeroPosition({3, 4});  // baseline outside a run
  // The move is 3 across and 4 up, a straight-line step of 5.
  t->RecordHeroPosition({6, 8});
  EXPECT_DOUBLE_EQ(t->DistanceTravelled, 5);
  EXPECT_TRUE(heard.empty());  // only runs announce steps
  // The furthest x counts outside a run too.
  EXPECT_FLOAT_EQ(t->HighestDistance, 6);

  t->BeginRun(&meadow);
  t->RecordHeroPosition({10, 8});  // new baseline: no steps, run distance from here
  EXPECT_FLOAT_EQ(t->CurrentRunDistance, 10);
  EXPECT_DOUBLE_EQ(t->DistanceTravelled, 5);
  // A move of 0.00005 raises no step event, so just the two moves below are heard.
  t->RecordHeroPosition({10.00005f, 8});  // too small to count
  t->RecordHeroPosition({13, 8});
  t->RecordHeroPosition({12, 8});
  EXPECT_EQ(heard.size(), 2u);
  // The steps are 3 forward plus 1 back. Walking back adds steps but leaves the run distance at
  // its peak of 13.
  EXPECT_NEAR(t->CurrentRunSteps, 4, 1e-4);
  EXPECT_NEAR(t->SessionSteps, 4, 1e-4);
  EXPECT_FLOAT_EQ(t->CurrentRunDistance, 13);
  EXPECT_FLOAT_EQ(t->HighestDistance, 13);
  EXPECT_NEAR(t->GetMapStats(&meadow)->StepsDouble, 4, 1e-4);
}

TEST_F(GameplayStatTrackerTest, ARunBecomesARecordWithItsFigures) {
  auto* t = MakeTracker();
  std::vector<std::string> order;
  t->OnRunEnded.Subscribe([&](bool died) {
    order.push_back(died ? "ended died" : "ended");
    EXPECT_EQ(t->CurrentRunKills, 2);  // listeners still see the run
  });
  // The hub events are static and outlive this test, so these subscriptions are tied to its scope.
  // They are declared after the list they write to, and so end before it is destroyed.
  engine::ScopedSubscription started(Harrowick::EventHandler::OnRunStarted,
                                    Harrowick::EventHandler::OnRunStarted.Subscribe([&] { order.push_back("hub started"); }));
  engine::ScopedSubscription ended(Harrowick::EventHandler::OnRunEnded,
                                  Harrowick::EventHandler::OnRunEnded.Subscribe([&] { order.push_back("hub ended"); }));
  Dunmarrow::Tasks::TaskData oak;
  oak.taskID = 7;

  t->BeginRun(&meadow);
  t->RecordHeroPosition({0.5f, 3});
  t->AddKill("Slime");
  t->AddKill("Bat");
  t->AddDamageDealt(10);
  t->AddResources(4, true);
  t->RegisterTaskComplete(&oak, 3, 1.5f);
  Seconds(2);
  t->RecordHeroPosition({25, 3});
  t->EndRun(true, false);

  ASSERT_EQ(t->RecentRuns().size(), 1u);
  const auto& r = t->RecentRuns()[0];
  EXPECT_EQ(r.RunNumber, 1);
  EXPECT_EQ(r.MapType, std::optional<std::string>("Meadow"));
  EXPECT_NEAR(r.Duration, 2, 0.02);
  // The distance is the x reached, 25, whereas the steps checked further down start at the
  // baseline: 25 - 0.5 = 24.5.
  EXPECT_FLOAT_EQ(r.Distance, 25);
  EXPECT_EQ(r.TasksCompleted, 1);
  EXPECT_EQ(r.EnemiesKilled, 2);
  EXPECT_DOUBLE_EQ(r.ResourcesCollected, 4);
  // The 4 gathered were flagged as bonus, so they appear in the total and in the bonus figure.
  EXPECT_DOUBLE_EQ(r.BonusResourcesCollected, 4);
  EXPECT_DOUBLE_EQ(r.DamageDealtDouble, 10);
  EXPECT_FLOAT_EQ(r.DamageDealt, 10);
  EXPECT_TRUE(r.Died);
  EXPECT_FALSE(r.Reaped);
  EXPECT_FALSE(r.Abandoned);
  // The tracker's own event comes before the hub's, and the run's counters are cleared only after
  // the tracker's listeners have run.
  EXPECT_EQ(order, (std::vector<std::string>{"hub started", "ended died", "hub ended"}));

  EXPECT_FALSE(t->RunInProgress);
  EXPECT_EQ(t->CurrentRunKills, 0);
  EXPECT_EQ(t->CurrentRunTasks(), 0);
  EXPECT_FALSE(t->CurrentMapKey());
  EXPECT_NEAR(t->LastRunDuration, 2, 0.02);
  EXPECT_NEAR(t->LastRunSteps, 24.5, 1e-3);
  EXPECT_DOUBLE_EQ(t->GetMapStats(&meadow)->LongestTrekDouble, 25);
  EXPECT_EQ(t->GetMapStats(&meadow)->TasksCompleted, 1);
  EXPECT_EQ(t->NextRunNumber(), 2);
  // With a single recorded run, the longest, shortest and average are the same.
  EXPECT_FLOAT_EQ(t->LongestRun, 25);
  EXPECT_FLOAT_EQ(t->ShortestRun, 25);
  EXPECT_FLOAT_EQ(t->AverageRun, 25);

  // Ending twice must not raise events or use up a run number.
  t->EndRun(true, true);  // no run open: nothing
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(t->NextRunNumber(), 2);
}

TEST_F(GameplayStatTrackerTest, AbandonedAndZeroDistanceRuns) {
  auto* t = MakeTracker();
  int ended = 0, hubEnded = 0;
  t->OnRunEnded.Subscribe([&](bool died) {
    ++ended;
    EXPECT_FALSE(died);
  });
  engine::ScopedSubscription hub(Harrowick::EventHandler::OnRunEnded,
                                Harrowick::EventHandler::OnRunEnded.Subscribe([&] { ++hubEnded; }));
  t->BeginRun(&meadow);
  // A run without distance still raises both end events and takes number 1, but it leaves no
  // record and does not affect the longest run.
  t->AbandonRun();  // never moved: closed, numbered, not recorded
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(hubEnded, 1);
  EXPECT_TRUE(t->RecentRuns().empty());
  EXPECT_EQ(t->NextRunNumber(), 2);
  EXPECT_EQ(t->LongestRun, 0);

  t->BeginRun(&meadow);
  t->RecordHeroPosition({1, 1});
  t->RecordHeroPosition({8, 1});
  Harrowick::Oracle::BeforeQuitSave.Raise();  // quitting closes the run as abandoned
  ASSERT_EQ(t->RecentRuns().size(), 1u);
  EXPECT_TRUE(t->RecentRuns()[0].Abandoned);
  EXPECT_FALSE(t->RecentRuns()[0].Died);
  // Number 2, because the unrecorded run before it had already used number 1.
  EXPECT_EQ(t->RecentRuns()[0].RunNumber, 2);
}

TEST_F(GameplayStatTrackerTest, OnlyTheLastFiftyRunsAreKept) {
  auto* t = MakeTracker();
  PlayRun(t, 500);  // the longest, soon dropped from the list
  // Fifty runs reaching 10 to 59 push out run 1, so runs 2 to 51 remain.
  for (int i = 0; i < 50; ++i) PlayRun(t, 10.0f + static_cast<float>(i), 0.1);
  ASSERT_EQ(t->RecentRuns().size(), 50u);
  EXPECT_EQ(t->RecentRuns().front().RunNumber, 2);
  EXPECT_EQ(t->RecentRuns().back().RunNumber, 51);
  // The longest run outlives its record, while the average covers the kept runs: (10 + 59) / 2 =
  // 34.5.
  EXPECT_FLOAT_EQ(t->LongestRun, 500);
  EXPECT_FLOAT_EQ(t->ShortestRun, 10);
  EXPECT_FLOAT_EQ(t->AverageRun, 34.5f);  // mean of 10..59
}

TEST_F(GameplayStatTrackerTest, SessionsSumTheirRunsUntilTheNextSession) {
  auto* t = MakeTracker();
  t->BeginSession();
  // The died flag marks the run but does not raise the session's death count; AddDeath does that,
  // which is why one death is expected below.
  PlayRun(t, 12, 1, true);
  t->BeginRun(&meadow);
  t->AddDeath();
  t->AddTimesReaped();
  Seconds(1);
  t->EndRun(true, true);
  EXPECT_NEAR(t->SessionDuration, 2, 0.05);
  EXPECT_EQ(t->SessionDeaths, 1);
  EXPECT_EQ(t->SessionReaps, 1);
  // All 11 steps come from the first run, from x = 1 to 12. The second records no position.
  EXPECT_NEAR(t->SessionSteps, 11, 1e-3);
  t->BeginSession();
  EXPECT_EQ(t->SessionDuration, 0);
  EXPECT_EQ(t->SessionSteps, 0);
  EXPECT_EQ(t->SessionDeaths, 0);
  EXPECT_EQ(t->SessionReaps, 0);
  // Starting a session clears the session sums but keeps the figures of the last run.
  EXPECT_NEAR(t->LastRunDuration, 1, 0.05);  // last-run values stay
}

TEST_F(GameplayStatTrackerTest, BestPerMinuteRatesReachTheSave) {
  Frames(1);  // the tracker listens to the inventory from its first frame
  auto* rm = MakeInventory();
  auto* t = MakeTracker();
  Frames(1);
  (*Save().Resources)["Slime"] = GameData::ResourceEntry{1, true, 100, 1};
  t->BeginRun(&meadow);
  engine::Random::Script({0.5f, 0.5f, 0.5f});
  rm->Add(R("Oak Log"), 6, false, true, true);
  rm->Add(R("Copper Ore"), 3, true, true, true);  // a retreat bonus alone still sets a rate
  rm->Add(R("Slime"), 2, false, true, true);
  rm->Add(R("Eznorb Ingot"), 5, false, false, false);  // untracked: no rate
  // Half a minute doubles the amounts into rates: 6 logs give 12 per minute and 3 ore give 6. The
  // 2 slime give 4, which cannot beat the stored 100.
  Seconds(30);
  t->RecordHeroPosition({5, 1});
  t->RecordHeroPosition({9, 1});
  t->EndRun(false, false);
  const auto& res = *Save().Resources;
  ASSERT_TRUE(res.count("Oak Log"));
  EXPECT_NEAR(res.at("Oak Log")->BestPerMinute, 12, 0.1);
  EXPECT_TRUE(res.at("Oak Log")->Earned);
  EXPECT_EQ(res.at("Oak Log")->Amount, 0);  // the inventory writes amounts when it saves
  EXPECT_NEAR(res.at("Copper Ore")->BestPerMinute, 6, 0.1);
  EXPECT_DOUBLE_EQ(res.at("Slime")->BestPerMinute, 100);  // an earlier best stays
  EXPECT_FALSE(res.count("Eznorb Ingot"));
  // The inventory now fills in the amount and must leave the rate stored by the tracker as it is.
  rm->SaveState();
  EXPECT_NEAR(Save().Resources->at("Oak Log")->BestPerMinute, 12, 0.1);
  EXPECT_DOUBLE_EQ(Save().Resources->at("Oak Log")->Amount, 6);
}

TEST_F(GameplayStatTrackerTest, TaskRecordsCountEveryCompletion) {
  auto* t = MakeTracker();
  int heard = 0;
  t->OnTaskCompletedEvent.Subscribe([&] { ++heard; });
  Dunmarrow::Tasks::TaskData oak;
  oak.taskID = 3;
  // A null task is ignored altogether: no event and no count.
  t->RegisterTaskComplete(nullptr, 1, 1);
  EXPECT_EQ(heard, 0);
  t->RegisterTaskComplete(&oak, 2.5f, 4);
  t->RegisterTaskComplete(&oak, 1.5f, 1);
  const auto* rec = t->GetTaskRecord(&oak);
  ASSERT_NE(rec, nullptr);
  // Two completions, with the second arguments summed to 2.5 + 1.5 = 4 and the third to 4 + 1 = 5.
  EXPECT_EQ(*rec, (GameData::TaskRecord{2, 4, 5}));
  EXPECT_EQ(t->TasksCompleted, 2);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(t->GetTaskRecord(nullptr), nullptr);
  EXPECT_TRUE(t->MapStats().empty());  // outside a run no map counts
}

TEST_F(GameplayStatTrackerTest, MaxRunDistanceGrowsOnlyByPositiveAmountsAndSavesAtOnce) {
  auto* t = MakeTracker();
  // 50 is the value a new save starts with.
  EXPECT_FLOAT_EQ(t->MaxRunDistance(), 50);
  for (float amount : {0.0f, -5.0f}) t->IncreaseMaxRunDistance(amount);
  EXPECT_FLOAT_EQ(t->MaxRunDistance(), 50);
  t->IncreaseMaxRunDistance(25);
  EXPECT_FLOAT_EQ(t->MaxRunDistance(), 75);
  // The new limit is in the save data although neither SaveState nor the save event was called.
  EXPECT_FLOAT_EQ(Save().General->MaxRunDistance, 75);
}

TEST_F(GameplayStatTrackerTest, SaveAndLoadRoundTripKeepsRecordsOfUnknownTasks) {
  auto& data = Save();
  (*data.TaskRecords)[999] = GameData::TaskRecord{4, 12.5f, 3};  // no task asset has this id
  auto* t = MakeTracker();
  Dunmarrow::Tasks::TaskData oak;
  oak.taskID = 1;
  t->RegisterTaskComplete(&oak, 2, 1);
  PlayRun(t, 30);
  // The run is already over, so the kill and the damage go into the lifetime totals alone.
  t->AddKill("Slime");
  t->AddDamageTaken(7);
  t->IncreaseMaxRunDistance(5);
  t->SaveState();
  EXPECT_EQ(*data.TaskRecords->at(999), (GameData::TaskRecord{4, 12.5f, 3}));
  EXPECT_EQ(*data.TaskRecords->at(1), (GameData::TaskRecord{1, 2, 1}));
  const auto& g = *data.General;
  EXPECT_EQ(g.TotalKills, 1);
  EXPECT_EQ(g.SlimesKilled, 1);
  EXPECT_DOUBLE_EQ(g.DamageTakenDouble, 7);
  EXPECT_EQ(g.NextRunNumber, 2);
  EXPECT_EQ(g.RecentRuns->size(), 1u);
  EXPECT_FLOAT_EQ(g.MaxRunDistance, 55);
  EXPECT_EQ(data.MapStats->count("Meadow"), 1u);

  // A full copy is taken before the reset, which removes the root that holds the live save data.
  GameData saved = data;
  engine::Runtime::Reset();
  MakeRoot();
  Save() = saved;
  auto* again = MakeTracker();
  EXPECT_EQ(*again->GetTaskRecordForId(999), (GameData::TaskRecord{4, 12.5f, 3}));
  EXPECT_EQ(again->TotalKills, 1);
  EXPECT_DOUBLE_EQ(again->DamageTaken, 7);
  EXPECT_FLOAT_EQ(again->LongestRun, 30);
  EXPECT_FLOAT_EQ(again->MaxRunDistance(), 55);
  EXPECT_EQ(again->NextRunNumber(), 2);
  ASSERT_EQ(again->RecentRuns().size(), 1u);
  // Saved records are optional entries, so value() unwraps the one to compare.
  EXPECT_EQ(again->RecentRuns()[0], saved.General->RecentRuns->at(0).value());
  EXPECT_DOUBLE_EQ(again->GetMapStats(&meadow)->LongestTrekDouble, 30);
}

TEST_F(GameplayStatTrackerTest, LoadRepairsOlderSaves) {
  auto& data = Save();
  data.General.reset();
  data.TaskRecords.reset();
  data.MapStats.reset();
  auto* t = MakeTracker();
  // Making a tracker fills in the missing sections, so later code can dereference them.
  EXPECT_TRUE(data.General && data.TaskRecords && data.MapStats);
  EXPECT_FLOAT_EQ(t->MaxRunDistance(), 50);
  EXPECT_EQ(t->NextRunNumber(), 1);

  // Numbering continues after the last record; legacy floats read as doubles.
  GameData::GeneralStats g;
  // A stored number or limit of 0 counts as unset: numbering follows the records and the limit
  // falls back to 50.
  g.NextRunNumber = 0;
  g.MaxRunDistance = 0;
  g.DistanceTravelled = 120.5f;
  // The empty entry in the middle is dropped on load, which leaves two records.
  g.RecentRuns = std::vector<GameData::Opt<GameData::RunRecord>>{GameData::RunRecord{}, std::nullopt,
                                                                GameData::RunRecord{}};
  g.RecentRuns->at(0)->RunNumber = 4;
  g.RecentRuns->at(2)->RunNumber = 9;
  data.General = g;
  GameData::MapStatistics m;
  m.Steps = 11.5f;
  m.LongestTrek = 40;
  m.DamageDealt = 3;
  m.DamageTaken = 2;
  // Damage taken has both forms, 2 as float and 6 as double, while the other map figures have just
  // the float.
  m.DamageTakenDouble = 6;
  (*data.MapStats)["Mine"] = m;
  Harrowick::EventHandler::LoadData();
  // The highest record number is 9, so the next run is 10.
  EXPECT_EQ(t->NextRunNumber(), 10);
  EXPECT_EQ(t->RecentRuns().size(), 2u);
  EXPECT_FLOAT_EQ(t->MaxRunDistance(), 50);
  EXPECT_DOUBLE_EQ(t->DistanceTravelled, 120.5);
  // The local pointer hides the fixture's recipe of the same name, hence the explicit this.
  const auto* mine = t->GetMapStats(&this->mine);
  ASSERT_NE(mine, nullptr);
  EXPECT_DOUBLE_EQ(mine->StepsDouble, 11.5);
  EXPECT_DOUBLE_EQ(mine->LongestTrekDouble, 40);
  EXPECT_DOUBLE_EQ(mine->DamageDealtDouble, 3);
  EXPECT_DOUBLE_EQ(mine->DamageTakenDouble, 6);  // a double that is set wins
  Harrowick::EventHandler::OnSaveData.Raise();
  // Saving writes the value taken from the old float into the double field.
  EXPECT_DOUBLE_EQ(data.MapStats->at("Mine")->StepsDouble, 11.5);
}

TEST_F(GameplayStatTrackerTest, TheNewestTrackerIsTheInstance) {
  auto* first = MakeTracker();
  EXPECT_EQ(GameplayStatTracker::Instance(), first);
  auto* second = MakeTracker();
  EXPECT_EQ(GameplayStatTracker::Instance(), second);
  // Destroying an older tracker must leave the newer one registered; destroying the current one
  // clears the instance. A frame passes before each check.
  engine::Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(GameplayStatTracker::Instance(), second);
  engine::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(GameplayStatTracker::Instance(), nullptr);
}

TEST_F(GameplayStatTrackerTest, WithoutARootLoadAndSaveDoNothing) {
  // Removes the root that SetUp made, so saving and loading have no data to work on.
  engine::Runtime::Reset();
  ASSERT_EQ(Harrowick::Oracle::oracle, nullptr);
  auto* t = MakeTracker();
  t->AddKill("Slime");
  t->SaveState();
  t->LoadState();
  // The kill is still counted, so LoadState did not reset the tracker, and the run limit stays at
  // its default.
  EXPECT_EQ(t->TotalKills, 1);
  EXPECT_FLOAT_EQ(t->MaxRunDistance(), 50);
}

}  // namespace
