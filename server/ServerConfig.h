#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/SeasonSchedule.h"

namespace Dunmarrow::Server {

// How the server runs: from the command line, with safe defaults (loopback only, SQLite).
struct ServerConfig {
  std::string bind = "127.0.0.1";
  int port = 8080;
  std::string sqlitePath = "dunmarrow-leaderboards.db";
  std::optional<std::string> redisHost;
  int redisPort = 6379;
  SeasonSchedule seasons;
  int threads = 16;
  int requestsPerMinute = 120;  // per signed-in player
  int signInsPerMinute = 10;    // per device credential
  int newPlayersPerMinute = 60;  // per client address
  int sessionDays = 7;
  double readTimeoutSeconds = 5;
  std::set<std::string> boards{"Distance_Reached", "Distance_Reached_Seasonal", "Distance_Travelled", "Kills",
                               "Tasks"};

  static const char* Usage();
  // Reads the flags into `out`. Answers an error text for a bad flag, "" on success;
  // `help` is set for --help.
  static std::string Parse(const std::vector<std::string>& args, ServerConfig& out, bool& help);
};

}  // namespace Dunmarrow::Server
