// Quests as a player meets them: a townsperson met on the meadow gives a quest, its goal fills
// during the run, it is handed in from the quest log in town, its reward applies and the
// follow-ups start; the save keeps it all, and Mildred follows once her quest is done.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "MeadowRunFixture.h"
#include "engine/storage/Clock.h"
#include "engine/storage/Paths.h"
#include "foundation/core/EventHandler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/save/SaveManager.h"
#include "quests/PinnedQuestUIManager.h"
#include "quests/QuestButtonIndicator.h"
#include "quests/QuestEntryUI.h"
#include "quests/QuestManager.h"
#include "quests/QuestPinUI.h"
#include "quests/QuestRequirementUIReferences.h"
#include "quests/QuestTextFormatter.h"
#include "quests/QuestUIManager.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/MeetingController.h"

using namespace app_test;
using Dunmarrow::Quests::PinnedQuestUIManager;
using Dunmarrow::Quests::QuestEntryUI;
using Dunmarrow::Quests::QuestManager;
using Dunmarrow::Quests::QuestUIManager;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::ResourceManager;
using engine::ui::UiQuery;

namespace {

class QuestScenario : public MeadowRunFixture {
 protected:
  void SetUp() override {
    MeadowRunFixture::SetUp();
    // The disciples make what they make while the game is closed by the wall clock; held still,
    // a slow machine's reload cannot hand Mildred's minnows an extra one.
    engine::Clock::SetFixed(engine::Clock::UtcNow());
    // The same meadow on every run: a fresh layout each time would make a different run.
    terrain_.emplace(1);
  }
  void TearDown() override {
    engine::Clock::UseSystem();
    terrain_.reset();
    MeadowRunFixture::TearDown();
  }

  static QuestManager* Quests() { return QuestManager::Instance(); }
  static bool Active(const std::string& id) { return Quests() && Quests()->IsQuestInProgress(id); }
  static bool Ready(const std::string& id) {
    const auto ids = Quests() ? Quests()->ReadyQuestIds() : std::vector<std::string>{};
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  static QuestEntryUI* Row(const std::string& id) {
    for (QuestEntryUI* row : engine::Runtime::Current().FindObjectsOfType<QuestEntryUI>(true))
      if (row->Quest() && row->Quest()->questId == id && !row->gameObject()->isDestroying()) return row;
    return nullptr;
  }
  static std::string PinText(const std::string& id) {
    auto* tracker = PinnedQuestUIManager::Instance();
    if (!tracker || !tracker->entries.count(id)) return "";
    auto* pin = tracker->entries.at(id).get();
    return pin && pin->progressText ? pin->progressText->text() : "";
  }
  static engine::GameObject* Named(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (engine::GameObject* c : root->children())
      if (engine::GameObject* hit = Named(c, name)) return hit;
    return nullptr;
  }
  static std::string PinVisible(const std::string& id) {
    auto* tracker = PinnedQuestUIManager::Instance();
    if (!tracker || !tracker->entries.count(id)) return "";
    auto* pin = tracker->entries.at(id).get();
    return pin && pin->progressText ? pin->progressText->visibleText() : "";
  }
  // Reads an open dialogue to its end, a line at a time, as the player does.
  void ReadDialogue() {
    for (int i = 0; i < 20; ++i) {
      auto* open = gm()->MeetingParent()->GetComponentInChildren<Dunmarrow::UI::MeetingController>();
      if (!open) return;
      engine::ui::EventSystem::Click(open->meetButton->gameObject());
      Seconds(0.5);
    }
  }
  void ReturnToTown() {
    ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
    ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 10));
    Frames(2);
  }
  void SetOut() {
    ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
    ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  }

  std::optional<PinnedTerrain> terrain_;
};

TEST_F(QuestScenario, BarkleysQuestFromMeetingToRewardAndMildredFollows) {
  Boot();
  auto* stats = GameplayStatTracker::Instance();
  auto* inventory = ResourceManager::Instance();
  ASSERT_TRUE(stats && inventory && Quests());
  stats->SetMaxRunDistance(5000);
  EXPECT_TRUE(Quests()->ActiveQuestIds().empty()) << "every quest waits for its townsperson";
  auto* tracker = PinnedQuestUIManager::Instance();
  ASSERT_NE(tracker, nullptr);
  EXPECT_FALSE(tracker->rootObject->activeSelf()) << "nothing pinned, nothing shown";

  // Out on the meadow: Barkley waits a little way out.
  engine::Random::InitState(1);
  SetOut();
  ASSERT_NE(Named(gm()->CurrentMap(), "Mildred"), nullptr);
  EXPECT_FALSE(Named(gm()->CurrentMap(), "Mildred")->activeSelf()) << "her quest is not done";
  ASSERT_TRUE(RunUntil([&] { return gm()->MeetingParent()->GetComponentInChildren<Dunmarrow::UI::MeetingController>() != nullptr; }, 120));
  EXPECT_FALSE(Active("Good Boy")) << "the quest starts when the talk is over";
  ReadDialogue();
  ASSERT_TRUE(Active("Good Boy"));

  // Auto-pinned: the tracker counts the tasks from the meeting on.
  EXPECT_TRUE(tracker->rootObject->activeSelf());
  EXPECT_EQ(PinVisible("Good Boy"), "Good Boy\nTasks completed: 0 / 10\n");
  const float t0 = engine::Time::time();
  const int tasks0 = stats->TasksCompleted;
  ASSERT_TRUE(RunUntil([&] { return Ready("Good Boy"); }, 240));
  EXPECT_EQ(stats->TasksCompleted - tasks0, 10) << "ready with the tenth task after the meeting, after " << engine::Time::time() - t0 << " s";
  EXPECT_EQ(PinText("Good Boy"), "Good Boy\n<size=80%>Complete</size>");
  ReturnToTown();

  // The badge on the quest button, and the log's Complete section with the turn-in.
  engine::ui::Button* questsButton = UiQuery::FindButton("Quests");
  ASSERT_NE(questsButton, nullptr);
  auto* badge = questsButton->GetComponent<Dunmarrow::Quests::QuestButtonIndicator>();
  ASSERT_TRUE(badge && badge->indicatorImage);
  EXPECT_TRUE(badge->indicatorImage->activeSelf());
  ASSERT_TRUE(UiQuery::ClickButton("Quests"));
  Frames(2);
  ASSERT_TRUE(QuestUIManager::Instance()->gameObject()->activeInHierarchy());
  EXPECT_NE(UiQuery::FindText("Complete | 1"), nullptr);
  QuestEntryUI* row = Row("Good Boy");
  ASSERT_TRUE(row && row->turnInButton);
  ASSERT_TRUE(row->turnInButton->IsInteractable());

  const float reach = stats->MaxRunDistance();
  auto* bone = ResourceManager::Find("Bone");
  ASSERT_NE(bone, nullptr);
  const double bones = inventory->GetAmount(bone);
  // A resource raised to a higher tier in the run brings its bonus on every gain, rewards too.
  const double boneGain = 1.0 + inventory->GetTierBonusPercent(inventory->GetTier(bone)) / 100.0;
  engine::ui::EventSystem::Click(row->turnInButton->gameObject());
  engine::ui::EventSystem::Click(row->turnInButton->gameObject());  // a second click in the same frame
  EXPECT_FLOAT_EQ(stats->MaxRunDistance(), reach + 40);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(bone), bones + 3 * boneGain);
  EXPECT_TRUE(Quests()->IsQuestCompleted(Quests()->GetQuestData("Good Boy")));
  for (const char* next : {"Fetch!", "Mildred", "Meeting Ivan"}) EXPECT_TRUE(Active(next)) << next;
  Frames(2);
  EXPECT_FALSE(badge->indicatorImage->activeSelf());
  EXPECT_NE(UiQuery::FindText("Completed | 1"), nullptr);

  // The save keeps the hand-in, the started follow-ups and their pins.
  Harrowick::Oracle::oracle->SaveToFile();
  std::optional<Harrowick::SaveData::GameData> saved;
  const auto snapshot = engine::Paths::DataDir() / "Saves" / "Save1" / Harrowick::SaveData::SaveManager::kSnapshot;
  ASSERT_TRUE(Harrowick::SaveData::SaveManager::Instance().TryReadSnapshot(snapshot, saved));
  ASSERT_TRUE(saved && saved->Quests && saved->PinnedQuests);
  ASSERT_TRUE(saved->Quests->count("Good Boy") && (*saved->Quests)["Good Boy"]);
  EXPECT_TRUE((*saved->Quests)["Good Boy"]->Completed);
  EXPECT_TRUE(saved->Quests->count("Fetch!"));
  EXPECT_FLOAT_EQ(saved->General->MaxRunDistance, reach + 40);
  const auto pins = *saved->PinnedQuests;
  Harrowick::Oracle::oracle->saveData = *saved;
  Harrowick::EventHandler::LoadData();
  Frames(2);
  for (const char* next : {"Fetch!", "Mildred", "Meeting Ivan"}) EXPECT_TRUE(Active(next)) << next;
  EXPECT_EQ(*Harrowick::Oracle::oracle->saveData.PinnedQuests, pins);

  // Mildred's fish, handed in from the log; on the next run she walks beside Caleb.
  auto* minnow = ResourceManager::Find("Minnow");
  inventory->Add(minnow, 10, false, false, false);
  Frames(2);
  ASSERT_TRUE(Ready("Mildred"));
  if (!QuestUIManager::Instance()->gameObject()->activeInHierarchy()) {
    ASSERT_TRUE(UiQuery::ClickButton("Quests"));
  }
  Frames(1);
  QuestEntryUI* mildred = Row("Mildred");
  ASSERT_TRUE(mildred && mildred->turnInButton);
  const double caught = inventory->GetAmount(minnow);
  engine::ui::EventSystem::Click(mildred->turnInButton->gameObject());
  EXPECT_DOUBLE_EQ(inventory->GetAmount(minnow), caught - 10) << "the hand-in takes her ten minnows";
  EXPECT_TRUE(Quests()->IsQuestCompleted(Quests()->GetQuestData("Mildred")));
  SetOut();
  engine::GameObject* cat = Named(gm()->CurrentMap(), "Mildred");
  ASSERT_NE(cat, nullptr);
  EXPECT_TRUE(cat->activeSelf());
}

TEST_F(QuestScenario, StepsWalkedShowInThePinAndTheLogAsSoonAsTheirNumberMoves) {
  Boot();
  // Barkley's first quest is behind the player, so his walking quest can start.
  auto& save = Harrowick::Oracle::oracle->saveData;
  save.CompletedNpcTasks->insert("Barkley1");
  QuestManager::QuestRecord handedIn;
  handedIn.Completed = true;
  (*save.Quests)["Good Boy"] = handedIn;
  const auto* fetch = Quests()->GetQuestData("Fetch!");
  ASSERT_NE(fetch, nullptr);
  Quests()->OnNpcMet("Barkley1");
  Frames(2);
  ASSERT_TRUE(Active("Fetch!"));
  ASSERT_EQ(PinVisible("Fetch!"), "Fetch!\nSteps Taken: 0 / 400\n");
  QuestEntryUI* row = Row("Fetch!");
  ASSERT_TRUE(row && row->requirementRows.size() == 1 && row->requirementRows[0].first);
  auto* line = row->requirementRows[0].first->requirementText.get();
  ASSERT_NE(line, nullptr);

  // Every frame of the walk, both texts show the steps walked so far, whole steps only, past the
  // hundred where the number's format changes.
  engine::Random::InitState(1);
  SetOut();
  std::set<std::string> shown;
  int steps = 0;
  for (int frame = 0; frame < 60 * 300 && steps < 120; ++frame) {
    Frames(1);
    const auto& rec = (*save.Quests)["Fetch!"];
    ASSERT_TRUE(rec);
    steps = static_cast<int>(std::floor(std::min(rec->DistanceTravelProgress, 400.0)));
    const std::string want = "Steps Taken: " + std::to_string(steps) + " / 400";
    ASSERT_EQ(PinVisible("Fetch!"), "Fetch!\n" + want + "\n") << "frame " << frame;
    ASSERT_EQ(PinText("Fetch!"), Dunmarrow::Quests::QuestTextFormatter::BuildGoalText(fetch, &*rec, true));
    ASSERT_EQ(line->visibleText(), want) << "frame " << frame;
    shown.insert(want);
  }
  EXPECT_GE(steps, 120);
  EXPECT_GE(shown.size(), 100u) << "the walk moved the count a step at a time";
}

}  // namespace
