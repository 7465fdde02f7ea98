// The game with LeaderboardServerUrl set, against a leaderboard server started in the test:
// it signs in while it plays, submits its best distance after a run, sees another player on
// the same board, and plays on while the server is down, uploading once it is back.
#include <chrono>
#include <cmath>
#include <thread>

#include "MeadowRunFixture.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiQuery.h"
#include "online/AwaitTask.h"
#include "online/backend/HttpBackend.h"
#include "server/HttpFrontend.h"
#include "server/LeaderboardService.h"
#include "server/SqliteStorage.h"
#include "support/RedisProcess.h"
#include "world/map/MapGenerationConfig.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using namespace Dunmarrow::Online;
using engine::ui::UiQuery;

namespace {

class OnlineServerGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The sign-in takes as many frames as the network takes, so the run must not hinge on
    // them: no fights on this outing.
    meadow_ = quietMeadow_.Quiet();
    ASSERT_NE(meadow_, nullptr);
    storage_ = std::make_unique<Dunmarrow::Server::SqliteStorage>((dataDir() / "server.db").string(), 2);
    config_.port = 0;  // a free port on the first start, the same one on a restart
    service_ = std::make_unique<Dunmarrow::Server::LeaderboardService>(*storage_, config_);
    StartServer();
    engine::Prefs::SetString(OnlineBackend::kServerUrlKey, Url());
    OnlineBackend::Install(nullptr);  // the game picks its backend from the setting
  }
  void TearDown() override {
    quietMeadow_.Restore();
    OnlineBackend::Install(nullptr);
    GameFixture::TearDown();
    frontend_.reset();
    service_.reset();
    storage_.reset();
  }
  void StartServer() {
    frontend_ = std::make_unique<Dunmarrow::Server::HttpFrontend>(*service_, config_);
    const int port = frontend_->StartInBackground();
    ASSERT_GT(port, 0);
    if (config_.port == 0) config_.port = port;
    ASSERT_EQ(port, config_.port);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(config_.port); }

  // Plays frames until the call is answered; the answer arrives through the game's own frames.
  template <typename T>
  bool PlayUntilAnswered(const Task<T>& task) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task.Done() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.Done();
  }

  Dunmarrow::MapGeneration::MapGenerationConfig* meadow_ = nullptr;
  QuietMeadow quietMeadow_;
  Dunmarrow::Server::ServerConfig config_;
  std::unique_ptr<Dunmarrow::Server::SqliteStorage> storage_;
  std::unique_ptr<Dunmarrow::Server::LeaderboardService> service_;
  std::unique_ptr<Dunmarrow::Server::HttpFrontend> frontend_;
};

const Wire::ScoreMetadata kMeta{{"GameVersionCreated", DM_VERSION}, {"LastGameVersion", DM_VERSION}};

TEST_F(OnlineServerGame, SignsInPlaysSubmitsItsBestAndSharesTheBoard) {
  Boot();
  auto& backend = OnlineBackend::Current();
  ASSERT_NE(dynamic_cast<HttpBackend*>(&backend), nullptr) << backend.Describe();
  auto signIn = backend.SignInAnonymously();
  EXPECT_FALSE(signIn.Done());  // the frame goes on while the server answers
  ASSERT_TRUE(PlayUntilAnswered(signIn));
  ASSERT_TRUE(signIn.Succeeded()) << signIn.Error().ToString();

  // A short run, then home.
  auto* tracker = Dunmarrow::Stats::GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  tracker->SetMaxRunDistance(5000);
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Seconds(40);
  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 10));
  const double best = std::floor(tracker->HighestDistance);
  ASSERT_GT(best, 0);

  // The server is down: the game plays on and the upload fails as offline.
  frontend_.reset();
  auto failed = backend.AddPlayerScore("Distance_Reached", best, kMeta);
  const int64_t frameBefore = engine::Time::frameCount();
  ASSERT_TRUE(PlayUntilAnswered(failed));
  EXPECT_GT(engine::Time::frameCount(), frameBefore);
  EXPECT_EQ(failed.Error().code, BackendErrorCode::Offline);
  EXPECT_TRUE(gm()->tavernUI->activeInHierarchy());

  // Back up: the upload goes through, and another player's score shares the board.
  StartServer();
  auto uploaded = backend.AddPlayerScore("Distance_Reached", best, kMeta);
  ASSERT_TRUE(PlayUntilAnswered(uploaded));
  ASSERT_TRUE(uploaded.Succeeded()) << uploaded.Error().ToString();
  EXPECT_EQ(uploaded.Value().score, best);

  HttpBackend other({Url(), dataDir() / "other-device", 5});
  online_test::Get(other.SignInAnonymously());
  online_test::Get(other.AddPlayerScore("Distance_Reached", best + 1000, kMeta));

  auto top = backend.GetScores("Distance_Reached", 50);
  ASSERT_TRUE(PlayUntilAnswered(top));
  ASSERT_TRUE(top.Succeeded());
  ASSERT_EQ(top.Value().entries.size(), 2u);
  EXPECT_EQ(top.Value().entries[0].playerId, other.PlayerId());
  EXPECT_EQ(top.Value().entries[1].playerId, backend.PlayerId());
  EXPECT_EQ(top.Value().entries[1].rank, 1);
}

}  // namespace
