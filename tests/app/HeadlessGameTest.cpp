// The headless game playing itself: it sets out, takes turns between the maps, comes home with
// the haul and tells each of it in one plain line.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "world/run/RunJournal.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;

namespace {

bool AnyLine(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(GameFixture, TheAutopilotPlaysRunsOnBothMapsAndTellsOfThem) {
  std::vector<std::string> lines;
  Dunmarrow::Town::GameScenes::Options options;
  options.autopilot = true;
  options.seed = 3;
  options.print = [&](const std::string& line) { lines.push_back(line); };
  Boot(options);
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

TEST_F(GameFixture, QuittingDuringARunIsToldAsCutShort) {
  std::vector<std::string> lines;
  Dunmarrow::Town::GameScenes::Options options;
  options.autopilot = true;
  options.print = [&](const std::string& line) { lines.push_back(line); };
  Boot(options);
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 10));
  Seconds(20);
  Quit();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("cut short when the game closed"), std::string::npos) << lines.back();
}
