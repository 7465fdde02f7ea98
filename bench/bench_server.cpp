// The leaderboard server on loopback. Load: 200 simulated players, each on its own thread and
// connection per request (as the game's client does), submitting and reading for
// DM_SERVER_BENCH_SECONDS (default 30) on each engine: requests per second and latency
// percentiles. Around-the-player on a Redis board of 1,000,000 entries: the 99th percentile
// as a ratio to its 5 ms budget.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>

#include "server/HttpFrontend.h"
#include "server/LeaderboardService.h"
#include "server/RedisStorage.h"
#include "server/Secrets.h"
#include "server/SqliteStorage.h"
#include "tests/support/RedisProcess.h"

namespace {

using namespace Dunmarrow::Server;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// atof gives 0 for text that is not a number, so "abc", "0" and "-5" all end up as 30 seconds,
// like an unset variable.
double BenchSeconds() {
  const char* s = std::getenv("DM_SERVER_BENCH_SECONDS");
  const double v = s ? std::atof(s) : 30.0;
  return v > 0 ? v : 30.0;
}

// Started on first use; stopped at the end of main.
std::unique_ptr<testing_support::RedisProcess> g_redis;
// Remembers a failed start too: later calls return null at once instead of trying again.
bool g_redisTried = false;
testing_support::RedisProcess* Redis() {
  if (!g_redisTried) {
    g_redisTried = true;
    g_redis = std::make_unique<testing_support::RedisProcess>();
    if (!g_redis->Start()) g_redis.reset();
  }
  return g_redis.get();
}

// A complete server inside the benchmark process. The service is built on the storage and the
// frontend on the service, so they are created in that order, and the frontend is the first to go.
struct Server {
  ServerConfig config;
  std::unique_ptr<Storage> storage;
  std::unique_ptr<LeaderboardService> service;
  std::unique_ptr<HttpFrontend> frontend;
  std::filesystem::path file;
  int port = 0;

  // With redis set, Redis() must already have returned a process; the callers check this and skip
  // the benchmark otherwise.
  explicit Server(bool redis) {
    // Port 0 lets the system choose a free port; clients use the one StartInBackground returns.
    config.port = 0;
    // Over a billion per minute, so that the limits do not cut into the load, which comes from a
    // single address.
    config.requestsPerMinute = 1 << 30;
    config.signInsPerMinute = 1 << 30;
    config.newPlayersPerMinute = 1 << 30;
    if (redis) {
      storage = std::make_unique<RedisStorage>("127.0.0.1", Redis()->port(), 16, "bench:");
    } else {
      // The process id keeps two runs at the same time from sharing a database file.
      file = std::filesystem::temp_directory_path() / ("dm_bench_" + std::to_string(::getpid()) + ".db");
      storage = std::make_unique<SqliteStorage>(file.string(), 16);
    }
    // The Redis process is shared by the benchmarks, so each server begins by emptying its
    // storage.
    storage->Clear();
    service = std::make_unique<LeaderboardService>(*storage, config);
    frontend = std::make_unique<HttpFrontend>(*service, config);
    port = frontend->StartInBackground();
  }
  // The frontend stops before the data is cleared, and the storage closes before its files are
  // deleted.
  ~Server() {
    frontend.reset();
    storage->Clear();
    storage.reset();
    std::error_code ec;
    // SQLite may leave a write-ahead log and a shared-memory file beside the database. A file that
    // does not exist is no problem, as the error code is ignored; for Redis the path is empty and
    // nothing is removed.
    if (!file.empty())
      for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + ext, ec);
  }
  // Goes straight to the service, without HTTP. A random credential per call makes each one a
  // different player.
  std::string SignIn() {
    auto r = service->SignIn(json{{"credential", Secrets::RandomHex(32)}}.dump(), "127.0.0.1");
    return "Bearer " + r.body["token"].get<std::string>();
  }
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Load(benchmark::State& state, bool redis) {
  if (redis && !Redis()) {
    state.SkipWithError("redis-server is not installed or did not start");
    return;
  }
  Server server(redis);
  const int players = 200;
  std::vector<std::string> auth;
  // Signing in happens before the timed part, so it does not count towards the load.
  for (int i = 0; i < players; ++i) auth.push_back(server.SignIn());
  const double seconds = BenchSeconds();
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::atomic<long> failures{0};
    // One vector per player, all created before the threads start: each thread appends only to its
    // own, so no lock is needed.
    std::vector<std::vector<double>> latencies(players);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int p = 0; p < players; ++p) {
      threads.emplace_back([&, p] {
        httplib::Client client("127.0.0.1", server.port);
        // Sends small requests at once instead of holding them back to be merged, which would show
        // up as latency.
        client.set_tcp_nodelay(true);
        // A request that hangs ends after the timeout as a failure, so its thread gets to see the
        // stop flag and can be joined.
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        httplib::Headers headers{{"Authorization", auth[p]}};
        std::mt19937 rng(static_cast<unsigned>(p));
        for (int i = 0; !stop.load(); ++i) {
          const auto t0 = Clock::now();
          auto r = [&] {
            // One write to three reads. Each player starts with a submission, so its first
            // "around" and "me" come after it has sent a score.
            switch (i % 4) {
              case 0:
                return client.Post("/v1/boards/Distance_Reached/scores", headers,
                                   json{{"score", static_cast<double>(rng() % 100000)}}.dump(), "application/json");
              case 1: return client.Get("/v1/boards/Distance_Reached/top?limit=50", headers);
              case 2: return client.Get("/v1/boards/Distance_Reached/around?range=50", headers);
              default: return client.Get("/v1/boards/Distance_Reached/me", headers);
            }
          }();
          // An empty result means that no response came. Failed requests still count in the
          // latencies and in requests per second.
          if (!r || r->status != 200) failures++;
          latencies[p].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    // Taken after the joins, because requests still running at the stop are counted as well.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / elapsed;
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p99_ms"] = Percentile(all, 0.99);
    state.counters["failed"] = static_cast<double>(failures.load());
  }
}

void BM_LoadSqlite(benchmark::State& state) { Load(state, false); }
void BM_LoadRedis(benchmark::State& state) { Load(state, true); }
// One iteration already lasts the whole load time. Manual time is used because the work happens in
// other threads while this one sleeps.
BENCHMARK(BM_LoadSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LoadRedis)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Around the player on a board of a million, through HTTP, from 8 clients at once.
void BM_AroundOnAMillionRedis(benchmark::State& state) {
  if (!Redis()) {
    state.SkipWithError("redis-server is not installed or did not start");
    return;
  }
  Server server(true);
  // The cast holds because Server(true) creates a RedisStorage.
  auto* redis = static_cast<RedisStorage*>(server.storage.get());
  const int64_t entries = 1'000'000;
  const int64_t now = LeaderboardService::SystemMs();
  redis->FillBoardForBenchmark("Distance_Reached", entries, now - 10'000'000);
  std::vector<std::string> auth;
  std::mt19937 pick(7);
  // Writes sessions for 200 random entries straight into the storage instead of signing in. The
  // ids must have the form used on the filled board; 42 becomes "bench0000000042".
  for (int i = 0; i < 200; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "bench%010lld", static_cast<long long>(pick() % entries));
    const std::string token = Secrets::RandomHex(32);
    // The storage gets only the digest, while the client sends the token itself. The session time
    // lies one hour ahead.
    redis->StoreSession(Secrets::Digest(token), id, now + 3'600'000, now);
    auth.push_back("Bearer " + token);
  }
  for (auto _ : state) {
    const int clients = 8, reads = 400;
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<long> failures{0};
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", server.port);
        client.set_tcp_nodelay(true);
        for (int i = 0; i < reads; ++i) {
          // 400 reads over 200 tokens: each client uses each token twice.
          httplib::Headers headers{{"Authorization", auth[(c * reads + i) % auth.size()]}};
          const auto t0 = Clock::now();
          auto r = client.Get("/v1/boards/Distance_Reached/around?range=50", headers);
          // Recorded before the body is parsed, so the check below does not add to the latency.
          latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          // A range of 50 means 50 entries on either side plus the player, hence 101. The body is
          // parsed only after a 200.
          if (!r || r->status != 200 || json::parse(r->body)["entries"].size() != 101) failures++;
        }
      });
    }
    for (auto& t : threads) t.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    const double p99 = Percentile(all, 0.99);
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p99_ms"] = p99;
    // 1.0 is exactly the budget, and less is within it.
    state.counters["p99_of_5ms_budget"] = p99 / 5.0;
    state.counters["failed"] = static_cast<double>(failures.load());
    // The same read without HTTP: the service and Redis alone.
    std::vector<double> direct;
    // One caller at a time, with each token used ten times. The gap to the figures above is the
    // cost of HTTP and of eight clients at once.
    for (int i = 0; i < 2000; ++i) {
      const auto t0 = Clock::now();
      auto r = server.service->Around(auth[i % auth.size()], "Distance_Reached", std::string("50"));
      direct.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      benchmark::DoNotOptimize(r);
    }
    state.counters["service_p50_ms"] = Percentile(direct, 0.50);
    state.counters["service_p99_ms"] = Percentile(direct, 0.99);
  }
}
BENCHMARK(BM_AroundOnAMillionRedis)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Every Server is local to its benchmark and gone by now, so nothing still needs the Redis
  // process.
  g_redis.reset();
  return 0;
}
