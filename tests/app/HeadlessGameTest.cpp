// The headless game playing itself: it sets out, takes turns between the maps, comes home with
// the haul and tells each of it in one plain line.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Runtime.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "run/RunJournal.h"
#include "world/tasks/kinds/MeetingTemplates.h"
#include "world/tasks/kinds/TalkToNpcTask.h"
#include "world/ui/MeetingController.h"
#include "world/services/IQuestService.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/kinds/IQuestManager.h"

using namespace app_test;

namespace {

bool AnyLine(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// The game played by its autopilot; what it tells is kept in `lines` (which outlives the quit
// at tear-down, so the last line is heard too).
class HeadlessGame : public GameFixture {
 protected:
  void BootPilot(uint32_t seed = 0) {
    Dunmarrow::Run::GameSceneDef def;
    def.autopilot = true;
    def.seed = seed;
    def.print = [this](const std::string& line) { lines.push_back(line); };
    Boot(def);
  }
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(HeadlessGame, TheAutopilotPlaysRunsOnBothMapsAndTellsOfThem) {
  BootPilot(3);
  Seconds(600);

  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Run 1 on Greenway Meadows: set out from town.");
  EXPECT_TRUE(AnyLine(lines, "on Deepdelve Mine: set out from town."));  // the maps take turns
  EXPECT_TRUE(AnyLine(lines, "ended: returned to town after "));
  EXPECT_TRUE(AnyLine(lines, "; gathered "));
  for (const auto& l : lines) {
    EXPECT_EQ(l.find('<'), std::string::npos) << "no markup on stdout: " << l;
    EXPECT_EQ(l.back(), '.') << l;
  }
  const auto& session = Dunmarrow::Run::RunJournal::SessionStats();
  EXPECT_GE(session.runsStarted, 3);
  EXPECT_GT(session.tasks, 10);
  EXPECT_GT(session.gathered, 10);
  // What the journal says is what the statistics recorded.
  auto* tracker = Dunmarrow::Stats::GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->TasksCompleted, session.tasks + tracker->CurrentRunTasks());
}

TEST_F(HeadlessGame, QuittingDuringARunIsToldAsCutShort) {
  BootPilot();
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 10));
  Seconds(20);
  Quit();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("cut short when the game closed"), std::string::npos) << lines.back();
}

TEST_F(HeadlessGame, TheAutopilotReadsAMeetingThroughAndTheMeetingIsRecorded) {
  BootPilot();
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 10));
  const engine::Prefab* prefab = Dunmarrow::Tasks::MeetingTemplates::Find("Witch1");
  ASSERT_NE(prefab, nullptr);
  auto* witch = Harrowick::Utilities::Pooling::PoolManager::Get(*prefab)->GetComponent<Dunmarrow::Tasks::TalkToNpcTask>();
  witch->StartTask();
  witch->OnArrival(nullptr);
  ASSERT_NE(witch->MeetingInstance(), nullptr);
  const size_t pages = witch->lines.size() + 1;  // "Meet", then each line, the last one closes

  ASSERT_TRUE(RunUntil([&] { return engine::Runtime::Current().FindObjectsOfType<Dunmarrow::UI::MeetingController>().empty(); },
                       5.0f * static_cast<float>(pages)));
  EXPECT_TRUE(AnyLine(lines, "Met Hazel on the way.")) << (lines.empty() ? "" : lines.back());
  const auto& met = Harrowick::SaveData::StaticReferences::CompletedNpcTasks();
  ASSERT_TRUE(met.has_value());
  EXPECT_EQ(met->count("Witch1"), 1u);
}

TEST_F(HeadlessGame, TheAutopilotHandsInReadyQuestsBeforeSettingOutAgain) {
  BootPilot(5);
  auto* quests = Dunmarrow::Services::IQuestService::Instance();
  ASSERT_NE(quests, nullptr);
  // Barkley met and ten tasks already done since: his quest waits in town, ready.
  Harrowick::SaveData::StaticReferences::CompletedNpcTasks()->insert(std::string("Barkley1"));
  Dunmarrow::Tasks::IQuestManager* manager =
      engine::Runtime::Current().FindObjectOfType<Dunmarrow::Tasks::IQuestManager>();
  ASSERT_NE(manager, nullptr);
  manager->OnNpcMet("Barkley1");
  Dunmarrow::Stats::GameplayStatTracker::Instance()->TasksCompleted += 10;
  ASSERT_TRUE(RunUntil([&] { return AnyLine(lines, "Handed in \"Good Boy\""); }, 30));
  EXPECT_TRUE(AnyLine(lines, "New quest: \"Good Boy\"."));
  EXPECT_TRUE(AnyLine(lines, "Handed in \"Good Boy\": +40 m run distance and 3 Bones."));
  EXPECT_TRUE(AnyLine(lines, "New quest: \"Fetch!\"."));
  EXPECT_FALSE(quests->IsQuestInProgress("Good Boy"));
  // And then out again.
  ASSERT_TRUE(RunUntil([&] { return AnyLine(lines, "Run 1 on "); }, 30));
}
