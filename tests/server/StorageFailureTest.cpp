// The server when its storage fails: clear 503 errors in JSON, nothing half-stored, and back to
// normal once the storage is.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "server/LeaderboardService.h"
#include "server/RedisStorage.h"
#include "server/Secrets.h"
#include "server/SqliteStorage.h"
#include "support/RedisProcess.h"

using namespace Dunmarrow::Server;
using nlohmann::json;

namespace {

TEST(StorageFailureTest, RedisGoingAwayAnswers503AndTheServerRecoversWhenItReturns) {
  if (!testing_support::RedisProcess::Available()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
  testing_support::RedisProcess redis;
  ASSERT_TRUE(redis.Start());
  std::string log;
  ServerConfig config;
  RedisStorage storage("127.0.0.1", redis.port(), 2, "fail:");
  LeaderboardService service(storage, config, {}, [&](const std::string& line) { log += line + "\n"; });
  auto signIn = service.SignIn(json{{"credential", Secrets::RandomHex(32)}}.dump(), "127.0.0.1");
  ASSERT_EQ(signIn.status, 200);
  const std::string auth = "Bearer " + signIn.body["token"].get<std::string>();
  ASSERT_EQ(service.AddScore(auth, "Distance_Reached", R"({"score":10})").status, 200);

  const int port = redis.port();
  redis.Stop();
  auto down = service.AddScore(auth, "Distance_Reached", R"({"score":20})");
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.body["error"]["code"], "unavailable");
  EXPECT_EQ(down.body.dump().find("Redis"), std::string::npos);  // the details stay in the server's log
  EXPECT_NE(log.find("storage failure"), std::string::npos);
  EXPECT_EQ(log.find(signIn.body["token"].get<std::string>()), std::string::npos);

  // Nothing was persisted (no --save), so the restarted Redis is empty: the session is gone and
  // the client signs in again, as the game does on a refused token.
  ASSERT_TRUE(redis.Start(port));
  EXPECT_EQ(service.Total(auth, "Distance_Reached").status, 401);
  auto again = service.SignIn(json{{"credential", Secrets::RandomHex(32)}}.dump(), "127.0.0.1");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(service.AddScore("Bearer " + again.body["token"].get<std::string>(), "Distance_Reached", R"({"score":30})").status,
            200);
}

TEST(StorageFailureTest, AnUnopenableSqliteFileIsAClearStartupError) {
  EXPECT_THROW(SqliteStorage("/nonexistent-folder/for/sure/leaderboards.db", 1), StorageError);
}

}  // namespace
