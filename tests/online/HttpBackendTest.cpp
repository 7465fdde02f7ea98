// The game's HTTP backend against a real dunmarrow-server started in the test, and against
// servers that fail in the ways real ones do.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/platform/Http.h"
#include "online/AwaitTask.h"
#include "online/backend/HttpBackend.h"
#include "server/HttpFrontend.h"
#include "server/LeaderboardService.h"
#include "server/SqliteStorage.h"
#include "support/RedisProcess.h"
#include "support/TestWorld.h"

using namespace Dunmarrow::Online;
using online_test::Await;
using online_test::Get;
using nlohmann::json;

namespace {

const Wire::ScoreMetadata kMeta{{"GameVersionCreated", "1.3.0"}, {"LastGameVersion", "1.3.0"}};

// Runs storage, service and HTTP frontend inside the test process, so the client talks to a real
// server over loopback while the test can also look straight into the storage.
class HttpBackendTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    storage_ = std::make_unique<Dunmarrow::Server::SqliteStorage>((dataDir() / "server.db").string(), 2);
    config_.port = 0;  // a free port on the first start, the same one on a restart
    service_ = std::make_unique<Dunmarrow::Server::LeaderboardService>(*storage_, config_);
    StartServer();
  }
  void TearDown() override {
    // The frontend uses the service and the service uses the storage, so they go in that order.
    // The base class comes last because the database file lies in its data folder.
    frontend_.reset();
    service_.reset();
    storage_.reset();
    TestWorld::TearDown();
  }
  // Also called by a test that has dropped frontend_. The service and storage stay alive
  // meanwhile, so a restarted server still has its scores, and clients built with the old address
  // can reach it.
  void StartServer() {
    frontend_ = std::make_unique<Dunmarrow::Server::HttpFrontend>(*service_, config_);
    const int port = frontend_->StartInBackground();
    ASSERT_GT(port, 0);
    if (config_.port == 0) config_.port = port;
    ASSERT_EQ(port, config_.port);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(config_.port); }
  // The folder decides who the player is: the same folder signs in as the same player, another
  // folder as a new one.
  std::unique_ptr<HttpBackend> Backend(const std::string& folder, double timeout = 5) {
    return std::make_unique<HttpBackend>(HttpBackend::Options{Url(), dataDir() / folder, timeout});
  }
  std::unique_ptr<HttpBackend> SignedIn(const std::string& folder) {
    auto b = Backend(folder);
    Get(b->Initialize());
    Get(b->SignInAnonymously());
    return b;
  }

  Dunmarrow::Server::ServerConfig config_;
  std::unique_ptr<Dunmarrow::Server::SqliteStorage> storage_;
  std::unique_ptr<Dunmarrow::Server::LeaderboardService> service_;
  std::unique_ptr<Dunmarrow::Server::HttpFrontend> frontend_;
};

TEST_F(HttpBackendTest, TwoDataFoldersAreTwoPlayersOnOneBoard) {
  auto ann = SignedIn("ann"), bob = SignedIn("bob");
  ASSERT_NE(ann->PlayerId(), bob->PlayerId());
  EXPECT_EQ(Get(ann->UpdatePlayerName("Ann")).substr(0, 4), "Ann#");
  Get(ann->SavePlayerData({{"display_name", "Ann"}}));
  EXPECT_EQ(Get(ann->AddPlayerScore("Distance_Reached", 300, kMeta)).rank, 0);
  // Ranks count from 0, so 120 below Ann's 300 is rank 1.
  EXPECT_EQ(Get(bob->AddPlayerScore("Distance_Reached", 120, kMeta)).rank, 1);
  EXPECT_EQ(Get(bob->AddPlayerScore("Distance_Reached", 50, kMeta)).score, 120);  // the best stays

  auto page = Get(bob->GetScores("Distance_Reached", 50));
  ASSERT_EQ(page.entries.size(), 2u);
  EXPECT_EQ(page.total, 2);
  EXPECT_EQ(page.entries[0].playerId, ann->PlayerId());
  EXPECT_EQ(page.entries[0].playerName, ann->PlayerName());
  EXPECT_EQ(*page.entries[0].metadata, Wire::MetadataText(kMeta));
  // A range of 1 around Bob takes in Ann just above him, so both entries come back.
  auto around = Get(bob->GetPlayerRange("Distance_Reached", 1));
  ASSERT_EQ(around.entries.size(), 2u);
  EXPECT_EQ(around.total, 2);
  EXPECT_EQ(Get(bob->GetPlayerScore("Distance_Reached"))->rank, 1);
  EXPECT_FALSE(Get(bob->GetPlayerScore("Distance_Reached_Seasonal")).has_value());
  EXPECT_EQ(Get(bob->GetTotal("Distance_Reached")), 2);
  // Player data belongs to one player: Bob has saved none, and Ann's display_name must not turn up
  // in his answer.
  EXPECT_EQ(Get(bob->LoadPlayerData({"display_name"})), (std::map<std::string, std::string>{}));
  // Bob has a score but no saved display_name, so he is left out.
  EXPECT_EQ(Get(bob->CallFunction("GetDisplayNames", {{"playerIds", {ann->PlayerId(), bob->PlayerId()}}})),
            (json{{ann->PlayerId(), "Ann"}}));

  // The same data folder signs in as the same player.
  const auto id = ann->PlayerId();
  ann.reset();
  EXPECT_EQ(SignedIn("ann")->PlayerId(), id);
}

TEST_F(HttpBackendTest, ARefusedSessionIsRenewedAndTheCallRepeatedOnce) {
  auto b = SignedIn("p");
  const auto id = b->PlayerId();
  // Leaves the client with a session the server refuses. The upload then has to sign in again by
  // itself and be repeated, so the caller sees a plain success under the same player id.
  b->SpoilSessionForTests();
  auto e = Get(b->AddPlayerScore("Distance_Reached", 77, kMeta));
  EXPECT_EQ(e.score, 77);
  EXPECT_TRUE(b->IsSignedIn());
  EXPECT_EQ(b->PlayerId(), id);
}

TEST_F(HttpBackendTest, AStoppedServerFailsCallsAsOfflineAndTheGameUploadsOnceItIsBack) {
  auto b = SignedIn("p");
  // Stops just the frontend, so the client keeps its session while its requests find no server.
  frontend_.reset();
  auto offline = b->AddPlayerScore("Distance_Reached", 40, kMeta);
  ASSERT_TRUE(Await(offline));
  EXPECT_EQ(offline.Error().code, BackendErrorCode::Offline);
  StartServer();
  EXPECT_EQ(Get(b->AddPlayerScore("Distance_Reached", 40, kMeta)).score, 40);
  // Asks the storage directly, which shows that the score reached the server and not just the
  // client.
  EXPECT_EQ(storage_->Total("Distance_Reached"), 1);
}

TEST_F(HttpBackendTest, ASlowServerTimesOutWithoutHoldingTheCaller) {
  httplib::Server slow;
  std::atomic<bool> release{false};
  slow.Post(Wire::kSignInPath, [&](const httplib::Request&, httplib::Response& res) {
    // Holds the answer for up to 300 × 10 ms = 3 seconds, ten times the client's timeout of 0.3
    // seconds, unless release ends the wait early.
    for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("{}", "application/json");
  });
  // Binding before the thread starts makes the port known in time for the client's address.
  const int port = slow.bind_to_any_port("127.0.0.1");
  std::thread t([&] { slow.listen_after_bind(); });
  HttpBackend b({"http://127.0.0.1:" + std::to_string(port), dataDir() / "p", 0.3});
  const auto start = std::chrono::steady_clock::now();
  auto task = b.SignInAnonymously();
  EXPECT_FALSE(task.Done());
  ASSERT_TRUE(Await(task, 5));
  EXPECT_EQ(task.Error().code, BackendErrorCode::Timeout);
  // Two seconds is less than the three the server would wait, so passing means that the client
  // gave up by its own timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The order matters: release lets the handler return, stop ends the listening loop, and only
  // then can join finish.
  release = true;
  slow.stop();
  t.join();
}

TEST_F(HttpBackendTest, MalformedAnswersFailAsMalformed) {
  httplib::Server odd;
  // This answer is well formed, so that the client gets a session and the calls below reach the
  // odd routes. Those are wrong in three ways: text that is not JSON, a total that is a string,
  // and an entry with a negative rank.
  odd.Post(Wire::kSignInPath, [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"playerId":"p1","token":")" + std::string(64, 'a') + R"("})", "application/json");
  });
  odd.Get(R"(/v1/boards/(\w+)/top)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>not json</html>", "text/html");
  });
  odd.Get(R"(/v1/boards/(\w+)/total)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"total":"many"})", "application/json");
  });
  odd.Get(R"(/v1/boards/(\w+)/me)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"entry":{"playerId":"p1","rank":-4,"score":1}})", "application/json");
  });
  const int port = odd.bind_to_any_port("127.0.0.1");
  std::thread t([&] { odd.listen_after_bind(); });
  HttpBackend b({"http://127.0.0.1:" + std::to_string(port), dataDir() / "p", 2});
  Get(b.SignInAnonymously());
  auto top = b.GetScores("Distance_Reached", 5);
  auto total = b.GetTotal("Distance_Reached");
  auto me = b.GetPlayerScore("Distance_Reached");
  // Waits for the last of the three calls and then reads all three errors, so the test relies on
  // the backend finishing them in the order they were made.
  ASSERT_TRUE(Await(me));
  for (auto code : {top.Error().code, total.Error().code, me.Error().code})
    EXPECT_EQ(code, BackendErrorCode::MalformedAnswer);
  odd.stop();
  t.join();
}

TEST_F(HttpBackendTest, MalformedAndOversizedRequestsGetClearJsonErrorsAndStoreNothing) {
  auto b = SignedIn("p");
  Get(b->AddPlayerScore("Distance_Reached", 10, kMeta));
  // Sends a request as given, without HttpBackend and its session. With exceptions switched off,
  // json::parse returns a discarded value for bad text, which the is_object check then catches.
  auto send = [&](const std::string& method, const std::string& path, const std::string& body) {
    engine::Http::Call c;
    c.method = method;
    c.url = Url() + path;
    c.body = body;
    c.headers = {{"Content-Type", "application/json"}};
    auto a = engine::Http::Perform(c);
    EXPECT_TRUE(a.transferred) << a.error;
    return std::make_pair(a.status, json::parse(a.body, nullptr, false));
  };
  struct Case {
    const char* method;
    std::string path, body;
    long status;
    const char* code;
  };
  // The 20000 bytes are not JSON either, so 413 in place of 400 shows that the size is judged
  // before the text is parsed. Broken JSON and an array where an object belongs both give 400, and
  // a score sent without a session gives 401.
  for (const Case& c : std::vector<Case>{
           {"POST", Wire::kSignInPath, std::string(20000, 'x'), 413, "too_large"},
           {"POST", Wire::kSignInPath, "{\"credential\":", 400, "bad_request"},
           {"POST", Wire::kSignInPath, "[]", 400, "bad_request"},
           {"POST", "/v1/boards/Distance_Reached/scores", R"({"score":5000})", 401, "unauthorized"},
           {"GET", "/v1/boards/Distance_Reached/../../etc/passwd", "", 404, "not_found"},
           {"GET", "/v2/anything", "", 404, "not_found"},
       }) {
    auto [status, j] = send(c.method, c.path, c.body);
    EXPECT_EQ(status, c.status) << c.path;
    ASSERT_TRUE(j.is_object()) << c.path;
    EXPECT_EQ(j["error"]["code"], c.code) << c.path;
  }
  EXPECT_EQ(storage_->Total("Distance_Reached"), 1);
  // The refused 5000 must neither add an entry nor replace the 10.
  EXPECT_EQ(Get(b->GetPlayerScore("Distance_Reached"))->score, 10);
}

}  // namespace
