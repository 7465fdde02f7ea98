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

// Runs the game together with its online services. The backend and the initializer are global, so
// both are reset before and after each test to keep one test's sign-in from reaching the next.
class OnlineLeaderboardGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Dunmarrow::Online::OnlineBackend::Install(nullptr);
    SvcInitializer::ResetForTests();
  }
  void TearDown() override {
    // The game quits first, while the services it may still call are in place; they are reset
    // afterwards.
    GameFixture::TearDown();
    SvcInitializer::ResetForTests();
    Dunmarrow::Online::OnlineBackend::Install(nullptr);
  }
  // The executable's start-up hooks around the first scene.
  void BootOnline() {
    // The order matters: the services are initialised before the first scene loads, and the
    // reporter is created once the game stands.
    SvcInitializer::AutoInit();
    Boot();
    SvcLeaderboardsReporter::AutoCreate();
  }
  // Unlike RunUntil, the limit here is real time, because the backend's answers do not follow the
  // test's fast clock. Each round plays one frame and then sleeps a millisecond to let pending
  // work go on. The condition is tested before the first frame, so a finished request costs none,
  // and once more at the end for an answer that came with the last frame.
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
  // The fraction is there on purpose: the board takes whole numbers, and 1234.6 must arrive as
  // 1234, not rounded up to 1235.
  tracker->HighestDistance = 1234.6f;
  // 330 frames of game time carry the reporter past its interval of a few seconds; the wait after
  // it gives the request real time to finish.
  Seconds(5.5);
  ASSERT_TRUE(PlayUntil([&] { return reporter->LastDistanceReached() == 1234; }));

  // Reads the score back from the board itself, since the reporter's own record shows just what it
  // believes it has sent.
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
  // Comes before booting, so that the online parts are attached when the scenes load.
  Dunmarrow::Online::OnlineGame::AttachToScenes();
  BootOnline();
  auto* m = Dunmarrow::UI::TownWindowManager::Instance();
  ASSERT_NE(m, nullptr);
  m->options.button->Press();
  auto* ui = m->options.window->GetComponent<Dunmarrow::UI::SettingsPanelUI>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->setUniqueName);
  // Gives the opened window two frames before its buttons are looked up by label.
  Frames(2);
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Save Files"));
  ui->newUsernameInput->setText("Bob");
  ui->applyUsernameButton->Press();
  // The new name shows once the backend has answered. If it never does, the status text printed
  // with the failure tells why.
  ASSERT_TRUE(PlayUntil([&] { return ui->currentUsernameText->text() == "Bob"; })) << ui->usernameStatusText->text();
  EXPECT_EQ(ui->usernameStatusText->text(), "Name updated.");
  // A reverse search from position 0 can match only at the very start, so this is a prefix test:
  // "Bob#12" gives 0, while "xBob#12" gives npos. The backend's name carries a suffix after the
  // hash sign, which the display name read below does not.
  EXPECT_EQ(Dunmarrow::Online::OnlineBackend::Current().PlayerName().rfind("Bob#", 0), 0u);
  auto mine = LocalProfile::GetMyDisplayNameAsync();
  ASSERT_TRUE(PlayUntil([&] { return mine.Done(); }));
  EXPECT_EQ(mine.Value(), std::optional<std::string>("Bob"));
}

}  // namespace

#include "engine/storage/Prefs.h"
#include "online/ui/LeaderboardsPanelUI.h"

namespace {

TEST_F(OnlineLeaderboardGame, TheLeaderboardsOpenFromTheTownsfolkMenuAndShowThePlayersRow) {
  UniqueNameService::ResetForTests();
  Dunmarrow::Online::OnlineGame::AttachToScenes();
  BootOnline();
  // The name contains markup on purpose: the row must show its angle brackets escaped, so that a
  // player's name cannot style the board's text.
  auto named = UniqueNameService::SetUniqueAsync("<i>Bob");
  ASSERT_TRUE(PlayUntil([&] { return named.Done(); }));
  // Sent after the name is settled and awaited before the board opens, so the first refresh
  // already finds both.
  auto sent = LeaderboardClient::SubmitAsync(4321);
  ASSERT_TRUE(PlayUntil([&] { return sent.Done(); }));
  ASSERT_TRUE(sent.Succeeded());

  auto* board = rt().FindObjectOfType<Dunmarrow::UI::LeaderboardsPanelUI>(true);
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->gameObject()->activeSelf());
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Townsfolk"));
  Frames(1);
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Leaderboards"));
  Frames(1);
  ASSERT_TRUE(board->gameObject()->activeSelf());
  // The row is filled by a request, so its texts are read only after the refresh has ended.
  ASSERT_TRUE(PlayUntil([&] { return !board->Refreshing(); }));
  auto* me = board->playerEntry.get();
  ASSERT_TRUE(me->gameObject()->activeSelf());
  // The player's rank, then the number of entries; this player is alone on the board.
  EXPECT_EQ(me->RankText()->text(), "1 / 1");
  EXPECT_EQ(me->ScoreText()->text(), "4,321");
  EXPECT_EQ(me->NameText()->text().rfind("<b>&lt;i&gt;Bob</b>", 0), 0u) << me->NameText()->text();
  EXPECT_NE(me->VersionText()->text().find("Save created with V"), std::string::npos);

  // The top view: the player's own row and no plain row for them.
  board->OnToggleClicked();
  ASSERT_TRUE(PlayUntil([&] { return !board->Refreshing(); }));
  EXPECT_EQ(me->RankText()->text(), "1");
  // The sole entry is the player's, and it is shown in their own row, so the first plain slot
  // stays hidden.
  EXPECT_FALSE(board->entrySlots[0]->gameObject()->activeSelf());

  // Closing the town's windows closes the board too.
  Dunmarrow::UI::TownWindowManager::Instance()->CloseAllWindows();
  EXPECT_FALSE(board->gameObject()->activeSelf());
}

TEST_F(OnlineLeaderboardGame, AnOfflineBoardShowsDashesAndComesBack) {
  Dunmarrow::Online::OnlineGame::AttachToScenes();
  // The address is set before the backend is installed and the game boots, so that the start-up
  // already meets a server that does not answer.
  engine::Prefs::SetString(Dunmarrow::Online::OnlineBackend::kServerUrlKey, "http://127.0.0.1:1");
  Dunmarrow::Online::OnlineBackend::Install(nullptr);
  BootOnline();
  auto* board = rt().FindObjectOfType<Dunmarrow::UI::LeaderboardsPanelUI>(true);
  ASSERT_NE(board, nullptr);
  board->gameObject()->SetActive(true);
  // A failing connection may take longer than a local answer, hence 20 s instead of the usual 10.
  ASSERT_TRUE(PlayUntil([&] { return !board->Refreshing(); }, 20));
  EXPECT_EQ(board->playerEntry->RankText()->text(), "- / -");
  EXPECT_EQ(board->playerEntry->NameText()->text(), "Player");
  EXPECT_EQ(board->playerEntry->ScoreText()->text(), "-");
  // The button must be back after the failure, since it is the player's way to try again.
  EXPECT_TRUE(board->refreshButtonObject->activeSelf());
  // Preferences outlast a fresh start of the game, so the address set above is taken back.
  engine::Prefs::SetString(Dunmarrow::Online::OnlineBackend::kServerUrlKey, "");
}

}  // namespace
