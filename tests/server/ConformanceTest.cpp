// The behaviour every storage engine must show, run on SQLite and on Redis.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "server/LeaderboardService.h"
#include "server/RedisStorage.h"
#include "server/Secrets.h"
#include "server/SqliteStorage.h"
#include "support/RedisProcess.h"

using namespace Dunmarrow::Server;
using nlohmann::json;

namespace {

// One server process for the whole suite. Null means that it is not installed, was not started yet
// or failed to start; SetUp tells these apart.
testing_support::RedisProcess* g_redis = nullptr;

// Runs every test once per engine, named by the parameter. The tests speak to LeaderboardService
// and not to the storage, so both engines are held to the same answers.
class ConformanceTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Does nothing if a server is already running. A failed start leaves the pointer null and does
  // not report it here, so that the SQLite tests still run.
  static void SetUpTestSuite() {
    if (!g_redis && testing_support::RedisProcess::Available()) {
      g_redis = new testing_support::RedisProcess();
      if (!g_redis->Start()) {
        delete g_redis;
        g_redis = nullptr;
      }
    }
  }
  static void TearDownTestSuite() {
    delete g_redis;
    g_redis = nullptr;
  }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A missing program skips the Redis tests, but an installed one that did not start fails them.
    if (GetParam() == "redis") {
      if (!testing_support::RedisProcess::Available())
        GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it); the Redis engine is not tested";
      ASSERT_NE(g_redis, nullptr) << "redis-server is installed but did not start";
      // The process id in the key prefix keeps runs at the same time apart, and Clear removes what
      // an earlier run with the same id may have left.
      storage_ = std::make_unique<RedisStorage>("127.0.0.1", g_redis->port(), 2,
                                                std::string("t") + std::to_string(::getpid()) + ":");
      storage_->Clear();
    } else {
      // The process id and a hash of the test's name make the file unique, so tests running side
      // by side do not share a database. Left-over files are removed before it is opened.
      file_ = std::filesystem::temp_directory_path() /
              ("dm_conf_" + std::to_string(::getpid()) + "_" + std::to_string(std::hash<std::string>()(info->name())) + ".db");
      Remove();
      storage_ = std::make_unique<SqliteStorage>(file_.string(), 2);
    }
    // High enough that the ordinary tests do not meet a limit; the limit tests lower them again.
    // They change config_ after the service is built, and the service has to see the change.
    config_.requestsPerMinute = 1000;
    config_.signInsPerMinute = 1000;
    config_.newPlayersPerMinute = 1000;
    service_ = std::make_unique<LeaderboardService>(*storage_, config_, [this] { return now_; });
  }
  // The service uses the storage, so it goes first, and the database is closed before its files
  // are deleted. After a skipped test there is no storage, hence the check.
  void TearDown() override {
    service_.reset();
    if (storage_) storage_->Clear();
    storage_.reset();
    if (!file_.empty()) Remove();
  }
  void Remove() {
    std::error_code ec;
    // SQLite can leave a write-ahead log and a shared-memory file beside the database. The error
    // code keeps a file that is not there from throwing.
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + ext, ec);
  }

  struct Player {
    std::string id;
    // The complete header value with "Bearer " in front, ready to hand to the service.
    std::string auth;
    std::string credential;
  };
  // Without an argument the credential is random, made afresh at each call, and so gives a new
  // player. Passing a player's earlier credential gives the same id with a new session.
  Player SignIn(std::string credential = Secrets::RandomHex(32)) {
    auto r = service_->SignIn(json{{"credential", credential}}.dump(), "127.0.0.1");
    EXPECT_EQ(r.status, 200) << r.body;
    return Player{r.body.value("playerId", ""), "Bearer " + r.body.value("token", ""), credential};
  }
  // Moves the clock by 10 ms and returns the entry the service answers with, which holds the
  // player's best and not necessarily the score just sent. The metadata is JSON text inside a
  // string.
  json Submit(const Player& p, double score, const std::string& board = "Distance_Reached") {
    now_ += 10;  // later submissions reach their score later
    auto r = service_->AddScore(p.auth, board, json{{"score", score}, {"metadata", R"({"GameVersionCreated":"1.0"})"}}.dump());
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body["entry"];
  }
  static std::vector<std::string> Ids(const json& entries) {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e["playerId"]);
    return out;
  }
  static std::vector<int64_t> Ranks(const json& entries) {
    std::vector<int64_t> out;
    for (auto& e : entries) out.push_back(e["rank"]);
    return out;
  }

  // The service's clock in milliseconds. It moves when a test moves it, so seasons, sessions and
  // limits can be crossed without waiting.
  int64_t now_ = 1'700'000'000'000;
  ServerConfig config_;
  std::filesystem::path file_;
  std::unique_ptr<Storage> storage_;
  // Declared after the storage and the config it uses, so it would also be destroyed before them
  // without TearDown.
  std::unique_ptr<LeaderboardService> service_;
};

TEST_P(ConformanceTest, KeepsTheBestScoreAndRanksFromZeroWithTiesToWhoCameFirst) {
  auto a = SignIn(), b = SignIn(), c = SignIn(), d = SignIn();
  Submit(a, 100);
  Submit(b, 200);
  Submit(c, 200);  // the same score, reached later
  Submit(d, 50);
  // Below the player's best of 100, so the entry keeps 100. Two players have 200, which makes the
  // rank 2 counted from zero.
  auto lower = Submit(a, 90);
  EXPECT_EQ(lower["score"], 100);
  EXPECT_EQ(lower["rank"], 2);
  EXPECT_EQ(lower["metadata"], R"({"GameVersionCreated":"1.0"})");

  auto top = service_->Top(a.auth, "Distance_Reached", "50").body;
  EXPECT_EQ(Ids(top["entries"]), (std::vector<std::string>{b.id, c.id, a.id, d.id}));
  EXPECT_EQ(Ranks(top["entries"]), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(top["total"], 4);
  auto page = service_->Top(a.auth, "Distance_Reached", "2").body;
  EXPECT_EQ(Ids(page["entries"]), (std::vector<std::string>{b.id, c.id}));
  // The total is that of the whole board, not of the page.
  EXPECT_EQ(page["total"], 4);
  EXPECT_EQ(page["limit"], 2);

  // Beating the best moves the player up and the time of the new score counts for ties.
  auto better = Submit(d, 200);
  EXPECT_EQ(better["rank"], 2);
  EXPECT_EQ(service_->Me(c.auth, "Distance_Reached").body["entry"]["rank"], 1);
  EXPECT_EQ(service_->Total(a.auth, "Distance_Reached").body["total"], 4);
  // A board without an entry for the player answers with null and a total of 0, not with an error.
  EXPECT_TRUE(service_->Me(a.auth, "Kills").body["entry"].is_null());
  EXPECT_EQ(service_->Total(a.auth, "Kills").body["total"], 0);
}

TEST_P(ConformanceTest, AroundThePlayerClipsAtTheTopAndTheBottom) {
  std::vector<Player> players;
  for (int i = 0; i < 10; ++i) {
    players.push_back(SignIn());
    Submit(players.back(), 1000 - i * 10);  // players[i] ranks i
  }
  struct Case {
    int who;
    const char* range;
    std::vector<int64_t> ranks;
  };
  // The range counts to each side and is cut at the ends, not shifted. The last of ten with a
  // range of 3 gets 6 to 9, four entries and not seven; the one in the middle with 2 gets five.
  for (const Case& c : std::vector<Case>{{0, "3", {0, 1, 2, 3}},
                                          {9, "3", {6, 7, 8, 9}},
                                          {5, "2", {3, 4, 5, 6, 7}},
                                          {1, "50", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    auto r = service_->Around(players[c.who].auth, "Distance_Reached", c.range).body;
    EXPECT_EQ(Ranks(r["entries"]), c.ranks) << "player " << c.who;
    EXPECT_EQ(r["total"], 10);
  }
  // Without an entry the player sees the top of the board.
  auto newcomer = SignIn();
  auto r = service_->Around(newcomer.auth, "Distance_Reached", "3").body;
  EXPECT_EQ(Ranks(r["entries"]), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(service_->Around(newcomer.auth, "Distance_Reached", "0").status, 400);
  EXPECT_EQ(service_->Around(newcomer.auth, "Distance_Reached", "101").status, 400);
}

TEST_P(ConformanceTest, TheSeasonalBoardStartsOverOnItsSchedule) {
  // The season begins at the present moment and lasts one day. The submissions move the clock by
  // 20 ms, so they fall inside it, and adding a day lands in the next one.
  config_.seasons.startMs = now_;
  config_.seasons.lengthDays = 1;
  auto a = SignIn();
  Submit(a, 500, "Distance_Reached_Seasonal");
  Submit(a, 500);
  EXPECT_EQ(service_->Total(a.auth, "Distance_Reached_Seasonal").body["total"], 1);
  now_ += 86'400'000;  // the next season
  a = SignIn(a.credential);
  EXPECT_EQ(service_->Total(a.auth, "Distance_Reached_Seasonal").body["total"], 0);
  EXPECT_TRUE(service_->Me(a.auth, "Distance_Reached_Seasonal").body["entry"].is_null());
  EXPECT_EQ(Submit(a, 120, "Distance_Reached_Seasonal")["score"], 120);  // a lower score counts anew
  EXPECT_EQ(service_->Me(a.auth, "Distance_Reached").body["entry"]["score"], 500);  // the global board stays
}

TEST_P(ConformanceTest, NamesCarryFourDigitsAndDisplayNamesComeFromTheDataKey) {
  auto a = SignIn(), b = SignIn();
  auto named = service_->SetName(a.auth, R"({"name":"Bob"})");
  ASSERT_EQ(named.status, 200);
  const std::string full = named.body["playerName"];
  // "Bob", the sign and four digits make 8 characters. From position 3 on, `full` holds the sign
  // and the digits, which the renamed player must keep.
  ASSERT_EQ(full.size(), 8u);
  EXPECT_EQ(full.substr(0, 4), "Bob#");
  // A rename keeps the digits; the board shows the name.
  auto renamed = service_->SetName(a.auth, R"({"name":"Robert"})").body["playerName"].get<std::string>();
  EXPECT_EQ(renamed, "Robert" + full.substr(3));
  EXPECT_EQ(Submit(a, 10)["playerName"], renamed);
  EXPECT_EQ(SignIn(a.credential).id, a.id);  // the same device is the same player
  for (const char* bad : {R"({"name":""})", R"({"name":"two words"})", R"({"name":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})",
                          R"({"name":5})", R"({})"})
    EXPECT_EQ(service_->SetName(b.auth, bad).status, 400) << bad;
  EXPECT_EQ(service_->SetName(b.auth, R"({"name":"<b>Ann</b>"})").status, 200);  // escaping is the reader's job

  // Differs from the player's name, which is "Robert" with digits by now, so the answer shows
  // which of the two the function reads.
  ASSERT_EQ(service_->SaveData(a.auth, R"({"data":{"display_name":"Bob"}})").status, 200);
  auto names = service_->Function(b.auth, "GetDisplayNames",
                                  json{{"playerIds", {a.id, b.id, a.id, "nobody"}}}.dump());
  ASSERT_EQ(names.status, 200);
  EXPECT_EQ(names.body["result"], (json{{a.id, "Bob"}}));
  EXPECT_EQ(service_->Function(b.auth, "GetDisplayNames", R"({"playerIds":[]})").body["result"], json::object());
  json many = json::array();
  for (int i = 0; i < 101; ++i) many.push_back("p" + std::to_string(i));
  EXPECT_EQ(service_->Function(b.auth, "GetDisplayNames", json{{"playerIds", many}}.dump()).status, 400);
  EXPECT_EQ(service_->Function(b.auth, "DropTables", "{}").status, 404);
}

TEST_P(ConformanceTest, DataKeysRoundTripWithinTheirLimits) {
  auto a = SignIn();
  EXPECT_EQ(service_->LoadData(a.auth, R"({"keys":["display_name"]})").body["data"], json::object());
  ASSERT_EQ(service_->SaveData(a.auth, R"({"data":{"display_name":"Ann","colour":"red"}})").status, 200);
  EXPECT_EQ(service_->LoadData(a.auth, R"({"keys":["display_name","colour","missing"]})").body["data"],
            (json{{"display_name", "Ann"}, {"colour", "red"}}));
  json full = json::object();
  for (int i = 0; i < 15; ++i) full["k" + std::to_string(i)] = "v";
  // The two keys already stored count along with the 15 new ones. The save is refused as a whole,
  // so not even the first new key may be found afterwards.
  EXPECT_EQ(service_->SaveData(a.auth, json{{"data", full}}.dump()).status, 400);  // 17 keys in all
  EXPECT_EQ(service_->LoadData(a.auth, R"({"keys":["k0"]})").body["data"], json::object());  // nothing stored
  EXPECT_EQ(service_->SaveData(a.auth, json{{"data", {{"bad key", "v"}}}}.dump()).status, 400);
  EXPECT_EQ(service_->SaveData(a.auth, json{{"data", {{"k", std::string(257, 'x')}}}}.dump()).status, 400);
}

TEST_P(ConformanceTest, SessionsExpireAndTheRateLimitHolds) {
  config_.requestsPerMinute = 5;
  auto a = SignIn();
  EXPECT_EQ(service_->Total("", "Distance_Reached").status, 401);
  EXPECT_EQ(service_->Total("Bearer " + std::string(64, 'a'), "Distance_Reached").status, 401);
  // Back to the start of the minute, here by 20 seconds, so that the calls below share one minute.
  // The sign-in and the two refused calls lie in that minute too, and still five more are
  // answered.
  now_ -= now_ % 60000;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(service_->Total(a.auth, "Distance_Reached").status, 200);
  auto limited = service_->Total(a.auth, "Distance_Reached");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body["error"]["code"], "rate_limited");
  now_ += 60000;
  EXPECT_EQ(service_->Total(a.auth, "Distance_Reached").status, 200);
  now_ += 8LL * 86'400'000;  // past the session's 7 days
  EXPECT_EQ(service_->Total(a.auth, "Distance_Reached").status, 401);
  EXPECT_EQ(SignIn(a.credential).id, a.id);
}

TEST_P(ConformanceTest, SignInsAreLimitedPerDeviceAndNewPlayersPerAddress) {
  config_.signInsPerMinute = 3;
  config_.newPlayersPerMinute = 2;
  now_ -= now_ % 60000;
  auto signIn = [&](const std::string& credential, const char* address) {
    return service_->SignIn(json{{"credential", credential}}.dump(), address).status;
  };
  const std::string a = Secrets::RandomHex(32), b = Secrets::RandomHex(32), c = Secrets::RandomHex(32);
  EXPECT_EQ(signIn(a, "10.0.0.1"), 200);
  EXPECT_EQ(signIn(b, "10.0.0.1"), 200);
  // Refused by address and not by device: the same credential is accepted from another address on
  // the next line.
  EXPECT_EQ(signIn(c, "10.0.0.1"), 429);  // a third new player from one address
  EXPECT_EQ(signIn(c, "10.0.0.2"), 200);
  EXPECT_EQ(signIn(a, "10.0.0.1"), 200);  // known players still sign in from a busy address
  EXPECT_EQ(signIn(a, "10.0.0.3"), 200);
  // Its sign-ins came from different addresses, so the count must follow the device. Three were
  // answered, and the fourth is over the limit.
  EXPECT_EQ(signIn(a, "10.0.0.4"), 429);  // the fourth sign-in of one device this minute
  now_ += 60000;
  EXPECT_EQ(signIn(a, "10.0.0.4"), 200);
}

TEST_P(ConformanceTest, MalformedScoresAreRefusedAndStoreNothing) {
  auto a = SignIn();
  Submit(a, 10);
  // Wrong type, negative, too large, beyond the range of a double, no score, bad metadata, not an
  // object, empty, cut off and nested too deeply. The well-formed numbers 11 and 12 would beat the
  // stored 10, so a body that was refused but still stored would show in the checks at the end.
  for (const char* body : {R"({"score":"11"})", R"({"score":-1})", R"({"score":1e13})", R"({"score":1e999})",
                           R"({"metadata":"{}"})", R"({"score":12,"metadata":"not json"})",
                           R"({"score":12,"metadata":"{\"a\":1}"})", R"([12])", "", "{\"score\":12",
                           R"({"score":12,"x":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]})"}) {
    auto r = service_->AddScore(a.auth, "Distance_Reached", body);
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_EQ(r.body["error"]["code"], "bad_request") << body;
  }
  EXPECT_EQ(service_->AddScore(a.auth, "No_Such_Board", R"({"score":5})").status, 404);
  // Blanks are not valid JSON either, so the answer 413 and not 400 shows that the size is checked
  // before the body is parsed.
  EXPECT_EQ(service_->AddScore(a.auth, "Distance_Reached", std::string(20000, ' ')).status, 413);
  EXPECT_EQ(service_->SignIn(R"({"credential":"short"})", "127.0.0.1").status, 400);
  EXPECT_EQ(service_->Me(a.auth, "Distance_Reached").body["entry"]["score"], 10);
  EXPECT_EQ(service_->Total(a.auth, "Distance_Reached").body["total"], 1);
}

// The engine's name becomes the end of each test's name, so a failure shows which storage it came
// from.
INSTANTIATE_TEST_SUITE_P(Engines, ConformanceTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
