// The game on its embedded backend: it signs in on its own, and the best distance reaches the
// board without anyone asking.
#include <chrono>
#include <thread>

#include "GameFixture.h"
#include "online/backend/OnlineBackend.h"
#include "online/svc/LeaderboardClient.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardsReporter.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using namespace Harrowick::SVC;

namespace {

class OnlineLeaderboardGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Dunmarrow::Online::OnlineBackend::Install(nullptr);
    SvcInitializer::ResetForTests();
  }
  void TearDown() override {
    GameFixture::TearDown();
    SvcInitializer::ResetForTests();
    Dunmarrow::Online::OnlineBackend::Install(nullptr);
  }
  // The executable's start-up hooks around the first scene.
  void BootOnline() {
    SvcInitializer::AutoInit();
    Boot();
    SvcLeaderboardsReporter::AutoCreate();
  }
  bool PlayUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

TEST_F(OnlineLeaderboardGame, TheBestDistanceReachesTheEmbeddedBoardEveryFewSeconds) {
  BootOnline();
  auto* reporter = SvcLeaderboardsReporter::Current();
  ASSERT_NE(reporter, nullptr);
  SvcLeaderboardsReporter::AutoCreate();  // a second start-up makes no second reporter
  EXPECT_EQ(SvcLeaderboardsReporter::Current(), reporter);

  auto* tracker = Dunmarrow::Stats::GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  tracker->HighestDistance = 1234.6f;
  Seconds(5.5);
  ASSERT_TRUE(PlayUntil([&] { return reporter->LastDistanceReached() == 1234; }));

  auto mine = LeaderboardClient::GetMyScoreAsync();
  ASSERT_TRUE(PlayUntil([&] { return mine.Done(); }));
  ASSERT_TRUE(mine.Value().has_value());
  EXPECT_EQ(mine.Value()->score, 1234);
}

}  // namespace

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "online/game/OnlineGame.h"
#include "online/svc/LocalProfile.h"
#include "online/svc/UniqueNameService.h"
#include "town/SettingsPanelUI.h"
#include "town/TownWindowManager.h"

namespace {

TEST_F(OnlineLeaderboardGame, TheOptionsNameRowSetsTheDisplayNameOnTheBackend) {
  UniqueNameService::ResetForTests();
  Dunmarrow::Online::OnlineGame::AttachToScenes();
  BootOnline();
  auto* m = Dunmarrow::UI::TownWindowManager::Instance();
  ASSERT_NE(m, nullptr);
  m->options.button->Press();
  auto* ui = m->options.window->GetComponent<Dunmarrow::UI::SettingsPanelUI>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->setUniqueName);
  Frames(2);
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Save Files"));
  ui->newUsernameInput->setText("Bob");
  ui->applyUsernameButton->Press();
  ASSERT_TRUE(PlayUntil([&] { return ui->currentUsernameText->text() == "Bob"; })) << ui->usernameStatusText->text();
  EXPECT_EQ(ui->usernameStatusText->text(), "Name updated.");
  EXPECT_EQ(Dunmarrow::Online::OnlineBackend::Current().PlayerName().rfind("Bob#", 0), 0u);
  auto mine = LocalProfile::GetMyDisplayNameAsync();
  ASSERT_TRUE(PlayUntil([&] { return mine.Done(); }));
  EXPECT_EQ(mine.Value(), std::optional<std::string>("Bob"));
}

}  // namespace
