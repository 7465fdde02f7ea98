// dunmarrow-server: the leaderboard service the game talks to when LeaderboardServerUrl is set.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include "server/HttpFrontend.h"
#include "server/LeaderboardService.h"
#include "server/RedisStorage.h"
#include "server/ServerConfig.h"
#include "server/SqliteStorage.h"

namespace {
// A signal handler receives nothing but the signal number, so the frontend has to be reachable
// through a global.
Dunmarrow::Server::HttpFrontend* g_frontend = nullptr;
void OnSignal(int) {
  if (g_frontend) g_frontend->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  using namespace Dunmarrow::Server;
  ServerConfig config;
  bool help = false;
  const std::string error = ServerConfig::Parse(std::vector<std::string>(argv + 1, argv + argc), config, help);
  // Help is tested before the error and exits with 0. A bad flag exits with 2, while storage or a
  // port that cannot be opened exits with 1.
  if (help) {
    std::cout << ServerConfig::Usage();
    return 0;
  }
  if (!error.empty()) {
    std::cerr << "dunmarrow-server: " << error << "\n";
    return 2;
  }
  // Declared before the service and the frontend, so it is destroyed after them; the service is
  // handed a reference to it.
  std::unique_ptr<Storage> storage;
  try {
    if (config.redisHost) storage = std::make_unique<RedisStorage>(*config.redisHost, config.redisPort);
    else storage = std::make_unique<SqliteStorage>(config.sqlitePath);
  } catch (const std::exception& e) {
    std::cerr << "dunmarrow-server: the storage could not be opened: " << e.what() << "\n";
    return 1;
  }
  LeaderboardService service(*storage, config, {}, [](const std::string& line) { std::cerr << line << "\n"; });
  HttpFrontend frontend(service, config);
  const int port = frontend.Bind();
  if (port < 0) {
    std::cerr << "dunmarrow-server: cannot listen on " << config.bind << ":" << config.port << "\n";
    return 1;
  }
  // The pointer is set before the handlers are installed, so OnSignal finds it from the first
  // signal it gets.
  g_frontend = &frontend;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Prints the port that Bind answered, which differs from config.port when that is 0.
  std::cout << "dunmarrow-server: serving http://" << config.bind << ":" << port << " with " << storage->Describe();
  if (config.seasons.startMs) std::cout << "; seasons of " << config.seasons.lengthDays << " days";
  // std::endl flushes, so the line is out before Serve takes over.
  std::cout << std::endl;
  frontend.Serve();
  std::cout << "dunmarrow-server: stopped" << std::endl;
  return 0;
}
