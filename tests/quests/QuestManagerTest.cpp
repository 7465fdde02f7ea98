/*
 * Tests the quest manager without any interface: when quests start, how goals are measured, what a
 * hand-in does and in which order, and how pins are kept. Quests are written as content before
 * Start; afterwards the tests feed in kills, meetings, distances, casts and resources. Results are
 * read from the running instance, from the quest's record in the save and from the pin list, which
 * must agree with one another. Where a test runs a frame matters, because inventory changes are
 * measured at most once a frame.
 */
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "engine/core/Time.h"

namespace quests_test {
namespace {

using Type = QuestData::RequirementType;

class QuestStarts : public QuestWorld {};

TEST_F(QuestStarts, ATownspersonAndEveryPrerequisiteGateTheStart) {
  Quest("Hello", json::array({{{"type", "Instant"}}}), {{"npcId", "Barkley1"}});
  // The empty entry beside a real one must not block the quest either: it starts as soon as Hello
  // is done.
  Quest("After Hello", json::array({{{"type", "Instant"}}}), {{"requiredQuests", {"Hello", ""}}});
  Quest("Free", json::array({{{"type", "TasksCompleted"}, {"amount", 3}}}), {{"requiredQuests", json::array({""})}});
  Quest("Never Started Before", json::array({{{"type", "Instant"}}}), {{"requiredQuests", {"Free"}}});
  Start();
  EXPECT_TRUE(Active("Free")) << "an empty prerequisite entry is ignored";
  EXPECT_FALSE(Active("Hello")) << "Barkley has not been met";
  EXPECT_FALSE(Active("Never Started Before")) << "its prerequisite is active, not done";
  // A quest that is still held back leaves no trace in the save; the record comes with the start.
  EXPECT_EQ(Record("Hello"), nullptr);

  // Two steps: Meet writes the id into the save, and OnNpcMet tells the manager to look at it.
  Meet("Barkley1");
  manager->OnNpcMet("Barkley1");
  ASSERT_TRUE(Active("Hello"));
  EXPECT_FALSE(Active("After Hello"));
  ASSERT_TRUE(manager->CompleteQuest("Hello"));
  EXPECT_TRUE(Active("After Hello")) << "the follow-up starts in the hand-in";
  EXPECT_FALSE(Active("Hello"));

  // A handed-in quest never starts again, also not after a load.
  Harrowick::EventHandler::LoadData();
  EXPECT_FALSE(Active("Hello"));
  EXPECT_TRUE(Active("After Hello"));
}

TEST_F(QuestStarts, BaselinesAreTakenOnceAndCountsComeBackFromTheSave) {
  // The giver holds this quest back until the statistics below are set. Otherwise it would start
  // inside Start with totals of zero, and a baseline that was taken could not be told from one
  // that was not.
  Quest("Busy", json::array({{{"type", "TasksCompleted"}, {"amount", 10}},
                             {{"type", "Kill"}, {"amount", 5}, {"enemies", {"Slime"}}},
                             {{"type", "Kill"}, {"amount", 5}},
                             {{"type", "CriticalStrike"}, {"amount", 5}},
                             {{"type", "BuffCast"}, {"amount", 5}},
                             {{"type", "ResourcesGathered"}, {"amount", 50}}}),
        {{"npcId", "Farmers1"}});
  Start();
  stats->TasksCompleted = 7;
  stats->CriticalHits = 3;
  stats->BuffsCast = 2;
  stats->TotalResourcesGathered = 40;
  Meet("Farmers1");
  manager->OnNpcMet("Farmers1");
  GameData::QuestRecord* rec = Record("Busy");
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->TasksBaselineSet && rec->CriticalBaselineSet && rec->BuffCastBaselineSet && rec->ResourcesBaselineSet);
  // The baselines are the totals at the moment of the start, so work done earlier does not count
  // towards the goals.
  EXPECT_EQ(rec->TasksBaseline, 7);
  EXPECT_EQ(rec->CriticalBaseline, 3);
  EXPECT_EQ(rec->BuffCastBaseline, 2);
  EXPECT_DOUBLE_EQ(rec->ResourcesBaseline, 40);

  kills->RegisterKill(E("Slime"));
  kills->RegisterKill(E("Slime"));
  kills->RegisterKill(E("Bat"));
  // Two more than the baseline of 7, which the last check of this test relies on.
  stats->TasksCompleted = 9;
  ASSERT_TRUE(rec->KillProgress);
  // Listed enemies are stored under their name and the goal without a list under "ANY". Two slimes
  // and a bat give 2 and 3.
  EXPECT_DOUBLE_EQ((*rec->KillProgress)["Slime"], 2);
  EXPECT_DOUBLE_EQ((*rec->KillProgress)["ANY"], 3) << "a listed kill counts for the any-enemy goal too";

  // A load restarts the quest from its record: no new baselines, the counts carry on.
  Harrowick::EventHandler::SaveData();
  Harrowick::EventHandler::LoadData();
  // Fetched again, as the record from before the load may no longer exist.
  rec = Record("Busy");
  EXPECT_EQ(rec->TasksBaseline, 7);
  const auto* inst = manager->FindActive("Busy");
  ASSERT_NE(inst, nullptr);
  EXPECT_DOUBLE_EQ(inst->killCounts.at(E("Slime")), 2);
  EXPECT_DOUBLE_EQ(inst->anyKillCount, 3);
  const auto& q = *manager->GetQuestData("Busy");
  // 9 - 7 = 2. A baseline taken anew at the load would have been 9 and the goal would read 0.
  EXPECT_DOUBLE_EQ(QuestManager::GoalCurrent(q.requirements[0], rec, inst), 2);
}

class QuestProgress : public QuestWorld {};

TEST_F(QuestProgress, EachKindMeasuresItsGoalAndTheQuestIsTheMeanOfClampedRatios) {
  // Each row becomes a quest with a single goal, so the expected value is that goal's own ratio.
  // With the events fed in below, Walk is 30 / 100, Crits 2 / 10, Gather 5 / 20, Tasks 4 / 10 and
  // Mix 10 / 40.
  const struct {
    const char* id;
    json goal;
    double expected;
  } cases[] = {
      {"Res", {{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 10}}, 0.5},
      {"KillAny", {{"type", "Kill"}, {"amount", 8}}, 0.5},  // three slimes and a bat
      {"KillListed", {{"type", "Kill"}, {"amount", 4}, {"enemies", {"Bat"}}}, 0.25},
      {"Longest", {{"type", "DistanceRun"}, {"amount", 100}}, 1.0},  // 200 walked before it began
      {"Walk", {{"type", "DistanceTravel"}, {"amount", 100}}, 0.3},
      {"Casts", {{"type", "BuffCast"}, {"amount", 4}}, 0.5},
      {"CastsListed", {{"type", "BuffCast"}, {"amount", 4}, {"buffs", {"Quick Hands"}}, {"includeAutoCasts", false}}, 0.25},
      {"Info", {{"type", "Instant"}}, 1.0},
      {"MeetWitch", {{"type", "Meet"}, {"meetNpcId", "Witch1"}}, 0.0},
      {"MeetNobody", {{"type", "Meet"}}, 0.0},
      {"Crits", {{"type", "CriticalStrike"}, {"amount", 10}}, 0.2},
      {"Gather", {{"type", "ResourcesGathered"}, {"amount", 20}}, 0.25},
      {"Tasks", {{"type", "TasksCompleted"}, {"amount", 10}}, 0.4},
      {"Mix", {{"type", "CauldronMix"}, {"amount", 40}}, 0.25},
      {"ZeroAmount", {{"type", "TasksCompleted"}, {"amount", 0}}, 0.0},
  };
  for (const auto& c : cases) Quest(c.id, json::array({c.goal}));
  Quest("NoGoals", json::array());
  Quest("Mean", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 2}},
                             {{"type", "Resource"}, {"resource", "Carrot"}, {"amount", 4}},
                             {{"type", "TasksCompleted"}, {"amount", 0}}}));
  Start();
  // 200 against a goal of 100 would be 2.0; the expected 1.0 shows the cap.
  stats->LongestRun = 200;
  // Res needs 10 and so reads 0.5, while the wheat goal of Mean needs 2 and is already exceeded.
  Hold("Wheat", 5);
  Hold("Carrot", 1);
  // The goal without a list counts all four kills, 4 / 8, and the one that lists the bat counts
  // one, 1 / 4.
  for (int i = 0; i < 3; ++i) kills->RegisterKill(E("Slime"));
  kills->RegisterKill(E("Bat"));
  stats->RecordHeroPosition({0, 0});
  manager->OnDistanceAdded(30);
  manager->OnDistanceAdded(-5);  // ignored
  // The two casts reach the statistic and are also announced to the manager below. The goal
  // without a list must count them once: 2 / 4 and not 4 / 4.
  stats->BuffsCast += 2;
  manager->OnBuffCast("Quick Hands", false);
  manager->OnBuffCast("Quick Hands", true);  // automatic: this goal counts only casts by hand
  stats->CriticalHits += 2;
  stats->TotalResourcesGathered += 5;
  stats->TasksCompleted += 4;
  manager->OnResourcesMixed(10);
  // Mixing nothing adds nothing, so Mix stays at 10.
  manager->OnResourcesMixed(0);
  // Measures now, so that the readiness read in the loop is current without running a frame.
  manager->UpdateAllProgress();

  for (const auto& c : cases) {
    const QuestData* q = manager->GetQuestData(c.id);
    ASSERT_NE(q, nullptr) << c.id;
    EXPECT_NEAR(QuestManager::MeasureProgress(*q, Record(c.id), manager->FindActive(c.id)), c.expected, 1e-6) << c.id;
    // Readiness needs the full ratio, which just Longest and Info reach.
    EXPECT_EQ(Ready(c.id), c.expected >= 1.0) << c.id;
  }
  // Without goals there is nothing to average. The result is 0 and not 1, or an empty quest could
  // be handed in at once.
  EXPECT_FLOAT_EQ(QuestManager::MeasureProgress(*manager->GetQuestData("NoGoals"), nullptr, nullptr), 0);
  EXPECT_FALSE(Ready("NoGoals"));
  // (1 + 0.25 + 0) / 3: each goal clamped to 1 before the mean.
  Hold("Wheat", 50);
  // Wheat alone is 50 / 2 = 25, which uncapped would lift the mean above 8. Null is enough for the
  // record and the instance here, because two goals read the inventory and the third has amount 0.
  EXPECT_NEAR(QuestManager::MeasureProgress(*manager->GetQuestData("Mean"), nullptr, nullptr), 1.25 / 3, 1e-6);

  // Meeting the witch later meets the goal at the next update.
  Meet("Witch1");
  manager->OnNpcMet("Witch1");
  // No frame runs in between, so the meeting itself has to refresh the readiness.
  EXPECT_TRUE(Ready("MeetWitch"));
  EXPECT_FALSE(Ready("MeetNobody"));
}

TEST_F(QuestProgress, AReadyQuestDropsBackWhenItsResourcesAreSpentElsewhere) {
  Quest("Bread", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 10}}}));
  Start();
  Hold("Wheat", 10);
  Frames(1);
  EXPECT_TRUE(Ready("Bread"));
  EXPECT_TRUE(manager->HasQuestsReadyForTurnIn());
  // A new frame has to begin before the spending, since a second inventory change within one frame
  // is not measured. None runs afterwards, so the drop comes from the change itself.
  Frames(1);
  Hold("Wheat", 9);
  EXPECT_FALSE(Ready("Bread"));
  EXPECT_FALSE(manager->HasQuestsReadyForTurnIn());
}

class QuestHandIn : public QuestWorld {};

// Follows one hand-in from start to end. The handlers below look at the state while the hand-in is
// still under way, which fixes the order: the follow-up starts and is pinned, the hand-in event is
// raised, the quest's own pin goes, and then the save event is raised.
TEST_F(QuestHandIn, PaysCostsAndRewardsThenOpensWhatFollowsInOrder) {
  Quest("Harvest",
        json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 10}},
                     {{"type", "Kill"}, {"amount", 1}}}),
        {{"npcId", "Farmers1"},
         {"rewards", {{{"resource", "Bone"}, {"amount", 3}}}},
         {"unlockBuffSlots", 1},
         {"unlockAutoBuffSlots", 2},
         {"maxDistanceIncrease", 25},
         {"disciplePercentReward", 0.5}});
  Quest("Next", json::array({{{"type", "TasksCompleted"}, {"amount", 5}}}), {{"requiredQuests", {"Harvest"}}});
  // Stands in as the buff service until the test ends, so that the slot rewards can be counted.
  SlotBuffs buffs;
  Start();
  // Switched on before the giver is met, so Harvest is pinned as it starts and Next is pinned
  // during the hand-in.
  engine::Prefs::SetInt(Harrowick::SaveData::StaticReferences::AutoPinActiveQuestsKey, 1);
  Meet("Farmers1");
  manager->OnNpcMet("Farmers1");
  ASSERT_EQ(Pins(), std::vector<std::string>{"Harvest"});
  // Two more than the cost, so the check for 2 left over shows that the price was taken and not
  // the whole stock.
  Hold("Wheat", 12);
  kills->RegisterKill(E("Bat"));
  ASSERT_TRUE(Ready("Harvest"));
  Save().CompletedNpcTasks->erase(std::string("Farmers1"));  // the hand-in puts the giver back

  // Taken beforehand, because the rewards are added to whatever the values already are.
  const float reach = stats->MaxRunDistance();
  const float disciples = Save().DisciplePercent;
  int inventoryChanges = 0;
  std::vector<std::string> seen;
  auto inv = inventory->OnInventoryChanged.Subscribe([&] { ++inventoryChanges; });
  auto handin = Harrowick::EventHandler::OnQuestHandin.Subscribe([&](const std::optional<std::string>& id) {
    seen.push_back("handin " + id.value_or(""));
    // Raised after the follow-up started and was pinned, before the quest's own pin goes.
    EXPECT_TRUE(Active("Next"));
    EXPECT_EQ(Pins(), (std::vector<std::string>{"Next", "Harvest"}));
  });
  auto save = Harrowick::EventHandler::OnSaveData.Subscribe([&] {
    seen.push_back("save");
    EXPECT_EQ(Pins(), std::vector<std::string>{"Next"});
  });
  engine::Time::BeginFrame(1.0 / 60);  // a fresh frame for the save event
  ASSERT_TRUE(manager->CompleteQuest("Harvest"));
  // The handlers hold references to locals of this test, so they must be gone before those are.
  inventory->OnInventoryChanged.Unsubscribe(inv);
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handin);
  Harrowick::EventHandler::OnSaveData.Unsubscribe(save);

  EXPECT_EQ(seen, (std::vector<std::string>{"handin Harvest", "save"}));
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Wheat")), 2);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Bone")), 3);
  EXPECT_EQ(inventoryChanges, 1) << "cost and rewards change the inventory in one step";
  EXPECT_EQ(buffs.slots, 1);
  EXPECT_EQ(buffs.autoSlots, 2);
  EXPECT_FLOAT_EQ(stats->MaxRunDistance(), reach + 25);
  EXPECT_FLOAT_EQ(Save().DisciplePercent, disciples + 0.5f);
  EXPECT_TRUE(Save().CompletedNpcTasks->count("Farmers1"));
  const GameData::QuestRecord* rec = Record("Harvest");
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->Completed);
  EXPECT_GT(rec->CompletedTimestamp, 0);
  // Harvest had counted a kill. Those counts leave the record at the hand-in, and the completion
  // flag and its time remain.
  EXPECT_FALSE(rec->KillProgress.has_value());
  EXPECT_FALSE(rec->BuffCastProgress.has_value());
  EXPECT_TRUE(manager->IsQuestCompleted(manager->GetQuestData("Harvest")));
  EXPECT_FALSE(manager->IsQuestCompleted(nullptr));
}

TEST_F(QuestHandIn, MeasuresAgainAtTheMomentOfTheHandIn) {
  Quest("Bread", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 10}}}),
        {{"rewards", {{{"resource", "Bone"}, {"amount", 1}}}}});
  Start();
  Hold("Wheat", 10);
  Frames(1);
  ASSERT_TRUE(Ready("Bread"));
  // Later in the same frame wheat is spent elsewhere; the once-a-frame update does not see it.
  Hold("Wheat", 4);
  // Readiness was last measured with 10 wheat, so the refusal has to come from a fresh measurement
  // inside the call. A refused hand-in must change nothing: the 4 wheat stay and no bone is paid.
  EXPECT_FALSE(manager->CompleteQuest("Bread"));
  EXPECT_TRUE(Active("Bread"));
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Wheat")), 4);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Bone")), 0);
  EXPECT_FALSE(Record("Bread")->Completed);
}

TEST_F(QuestHandIn, TwoGoalsOnOneResourceNeedTheirSum) {
  Quest("Big Bread", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 10}},
                                  {{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 10}}}));
  Start();
  // 15 covers either goal of 10, and both ratios are capped at 1, so the mean alone would call the
  // quest ready. The hand-in would take 20.
  Hold("Wheat", 15);
  Frames(1);
  EXPECT_FALSE(Ready("Big Bread")) << "each goal alone sees enough, together they do not";
  EXPECT_FALSE(manager->CompleteQuest("Big Bread"));
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Wheat")), 15);
  Hold("Wheat", 20);
  Frames(1);
  ASSERT_TRUE(Ready("Big Bread"));
  EXPECT_TRUE(manager->CompleteQuest("Big Bread"));
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Wheat")), 0);
}

TEST_F(QuestHandIn, IsPaidOnceAndRecordsOfRemovedQuestsStay) {
  Quest("Bones", json::array({{{"type", "Instant"}}}), {{"rewards", {{{"resource", "Bone"}, {"amount", 2}}}}});
  // Has to be in the save before Start, so the manager meets a completed record and a pin whose
  // quest is not in the content.
  auto& old = (*Save().Quests)["Quest From An Older Version"];
  // The map holds optional values, so the record must be created before its fields can be set.
  old.emplace();
  old->Completed = true;
  old->CompletedTimestamp = 5;
  Save().PinnedQuests->push_back(std::string("Quest From An Older Version"));
  Start();
  EXPECT_TRUE(manager->CompleteQuest("Bones"));
  EXPECT_FALSE(manager->CompleteQuest("Bones")) << "a second click before the row goes";
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Bone")), 2);
  // Load and then save, so an unknown record dropped in either direction would be noticed.
  Harrowick::EventHandler::LoadData();
  Harrowick::EventHandler::SaveData();
  ASSERT_NE(Record("Quest From An Older Version"), nullptr);
  EXPECT_TRUE(Record("Quest From An Older Version")->Completed);
  EXPECT_EQ(Pins(), std::vector<std::string>{"Quest From An Older Version"});
}

class QuestPins : public QuestWorld {
 protected:
  // Makes n quests that can be pinned, Q1 to Qn, and Info, which cannot. None has a giver or a
  // prerequisite, so they all begin in Start.
  void Several(int n) {
    for (int i = 1; i <= n; ++i) Quest("Q" + std::to_string(i), json::array({{{"type", "TasksCompleted"}, {"amount", 5}}}));
    Quest("Info", json::array({{{"type", "Instant"}}}));
  }
};

TEST_F(QuestPins, NewestFirstAtMostFiveAndNeverAnInformationQuest) {
  Several(6);
  Start();
  // Every new pin goes to the front, which turns the order around.
  for (int i = 1; i <= 5; ++i) manager->TogglePinned("Q" + std::to_string(i));
  EXPECT_EQ(Pins(), (std::vector<std::string>{"Q5", "Q4", "Q3", "Q2", "Q1"}));
  manager->TogglePinned("Q6");
  EXPECT_EQ(Pins(), (std::vector<std::string>{"Q6", "Q5", "Q4", "Q3", "Q2"})) << "the oldest pin goes";
  // Toggling a pinned quest takes its pin away and leaves the order of the others as it was.
  manager->TogglePinned("Q4");
  EXPECT_EQ(Pins(), (std::vector<std::string>{"Q6", "Q5", "Q3", "Q2"}));
  // Both calls must do nothing: an information quest and an empty id leave the four pins alone.
  manager->TogglePinned("Info");
  manager->TogglePinned("");
  EXPECT_EQ(Pins().size(), 4u);
}

TEST_F(QuestPins, AutoPinStopsAtFiveAndTheQuestsOwnFlagPinsWithThePreferenceOff) {
  Several(6);
  // Both flagged quests wait for the witch, so they stay out of the first round of automatic pins.
  Quest("Flagged", json::array({{{"type", "TasksCompleted"}, {"amount", 5}}}), {{"npcId", "Witch1"}, {"autoPin", true}});
  Quest("Flagged Info", json::array({{{"type", "Instant"}}}), {{"npcId", "Witch1"}, {"autoPin", true}});
  engine::Prefs::SetInt(Harrowick::SaveData::StaticReferences::AutoPinActiveQuestsKey, 1);
  Start();
  // Unlike a pin set by hand, which pushes out the oldest, automatic pinning stops when the list
  // is full.
  EXPECT_EQ(Pins().size(), 5u) << "six new quests, five pins";
  const auto pins = Pins();
  EXPECT_EQ(std::count(pins.begin(), pins.end(), "Info"), 0);

  engine::Prefs::SetInt(Harrowick::SaveData::StaticReferences::AutoPinActiveQuestsKey, 0);
  // Frees one of the five places, so that the flagged quest has room when it starts.
  manager->TogglePinned(Pins().back());
  Meet("Witch1");
  manager->OnNpcMet("Witch1");
  const auto after = Pins();
  EXPECT_EQ(after.front(), "Flagged");
  EXPECT_EQ(std::count(after.begin(), after.end(), "Flagged Info"), 0);
}

TEST_F(QuestPins, AHandInPinsTheFirstUnpinnedActiveQuestWhenRoomIsLeft) {
  Quest("First", json::array({{{"type", "Instant"}}}));
  Quest("Waiting A", json::array({{{"type", "TasksCompleted"}, {"amount", 5}}}));
  Quest("Waiting B", json::array({{{"type", "TasksCompleted"}, {"amount", 5}}}));
  Start();
  // Switched on after Start, so the waiting quests began without pins and the hand-in has
  // something to choose from.
  engine::Prefs::SetInt(Harrowick::SaveData::StaticReferences::AutoPinActiveQuestsKey, 1);
  ASSERT_TRUE(Pins().empty());
  ASSERT_TRUE(manager->CompleteQuest("First"));
  // One hand-in adds one pin: Waiting B stays unpinned although four places are free.
  EXPECT_EQ(Pins(), std::vector<std::string>{"Waiting A"});
}

}  // namespace
}  // namespace quests_test
