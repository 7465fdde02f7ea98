// Fuzzes what the leaderboard server reads from a client: the first byte picks the route,
// the rest is the body (or the query value, board id or function name). Every answer must be
// a JSON object with a client-side status (200, 400, 401, 404, 413, 429), never a server
// failure, and a refused score must leave the board as it was; anything else aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "server/LeaderboardService.h"
#include "server/Secrets.h"
#include "server/SqliteStorage.h"

namespace {

using namespace Dunmarrow::Server;
using nlohmann::json;

// Members are destroyed in reverse order, so the service goes before the storage it was built on.
struct World {
  ServerConfig config;
  std::unique_ptr<SqliteStorage> storage;
  std::unique_ptr<LeaderboardService> service;
  std::string auth;
  std::string player;
  int64_t now = 1'700'000'000'000;
};

World& Get() {
  static World w = [] {
    World w;
    // Every input comes from the same player and address. Limits of 1,073,741,824 keep ordinary
    // runs from being answered with 429 before the route does its work.
    w.config.requestsPerMinute = 1 << 30;
    w.config.signInsPerMinute = 1 << 30;
    w.config.newPlayersPerMinute = 1 << 30;
    w.storage = std::make_unique<SqliteStorage>(":memory:", 1);
    // A fixed clock keeps results from depending on when the run happens.
    w.service = std::make_unique<LeaderboardService>(*w.storage, w.config, [] { return int64_t{1'700'000'000'000}; });
    auto r = w.service->SignIn(json{{"credential", Secrets::RandomHex(32)}}.dump(), "127.0.0.1");
    w.auth = "Bearer " + r.body["token"].get<std::string>();
    w.player = r.body["playerId"].get<std::string>();
    // Gives the player an entry of 100, so the score checks have something to compare with from
    // the first input on.
    w.service->AddScore(w.auth, "Distance_Reached", R"({"score":100})");
    return w;
  }();
  return w;
}

// Prints the answer before aborting, so the crash log shows which status and body broke the rule.
void Check(bool ok, const char* what, const LeaderboardService::Reply& r) {
  if (ok) return;
  std::fprintf(stderr, "%s: status %d, body %s\n", what, r.status, r.body.dump().c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Get();
  // The variable holds a path prefix: each seed file adds its own suffix, and its first byte
  // selects the route, such as 4 for AddScore.
  if (const char* seed = std::getenv("DM_FUZZ_WRITE_SEED")) {
    std::ofstream(std::string(seed) + "_score", std::ios::binary)
        << '\x04' << R"({"score":123.5,"metadata":"{\"GameVersionCreated\":\"1.3.0\",\"LastGameVersion\":\"1.3.0\"}"})";
    std::ofstream(std::string(seed) + "_names", std::ios::binary) << '\x09' << R"({"playerIds":["p1","p2","p1"]})";
    std::ofstream(std::string(seed) + "_data", std::ios::binary) << '\x03' << R"({"data":{"display_name":"Bob"}})";
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // There is no route byte to read, and size - 1 below would wrap around.
  if (size == 0) return 0;
  auto& w = Get();
  auto& s = *w.service;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto before = w.storage->Entry("Distance_Reached", w.player);
  LeaderboardService::Reply r;
  // The remainder maps any byte to a route: 15 gives 4, and 10 falls to the default case.
  const int op = data[0] % 11;
  switch (op) {
    case 0: r = s.SignIn(rest, "127.0.0.1"); break;
    case 1: r = s.SetName(w.auth, rest); break;
    case 2: r = s.LoadData(w.auth, rest); break;
    case 3: r = s.SaveData(w.auth, rest); break;
    case 4: r = s.AddScore(w.auth, "Distance_Reached", rest); break;
    case 5: r = s.Top(w.auth, "Distance_Reached", rest); break;
    case 6: r = s.Around(w.auth, "Distance_Reached", rest); break;
    case 7: r = s.Me(w.auth, rest); break;
    case 8: r = s.Total(rest, "Distance_Reached"); break;
    case 9: r = s.Function(w.auth, "GetDisplayNames", rest); break;
    // Here the input takes the place of the authorization value while the score stays fixed and
    // huge, so a refused credential that still reached the board would show.
    default: r = s.AddScore(rest, "Distance_Reached", R"({"score":1e12})"); break;
  }
  const int st = r.status;
  Check(st == 200 || st == 400 || st == 401 || st == 404 || st == 413 || st == 429, "unexpected status", r);
  Check(r.body.is_object(), "answer is not an object", r);
  if (st != 200) Check(r.body.contains("error") && r.body["error"].contains("code"), "error without a code", r);
  if (op == 4 || op == 10) {
    const auto after = w.storage->Entry("Distance_Reached", w.player);
    // A refusal must leave the same score in place. An accepted score may only raise the best:
    // with 100 stored, sending 50 must still leave at least 100.
    if (st != 200) Check(before && after && before->score == after->score, "a refused score changed the board", r);
    else Check(after && after->score >= before->score, "the best score went down", r);
  }
  return 0;
}
