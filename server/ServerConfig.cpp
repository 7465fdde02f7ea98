/*
 * Turns the command line into a ServerConfig, one flag and its value at a time. Parse checks a
 * value before storing it and stops at the first problem, so flags read earlier stay in `out` even
 * when an error text comes back. Fields without a flag keep the defaults of the struct.
 */
#include "server/ServerConfig.h"

namespace Dunmarrow::Server {

namespace {

// Digits only, so signs and spaces are refused. The limit of 9 digits keeps std::stoi from
// overflowing: 999999999 still fits an int, and the range check comes after it.
std::optional<int> Number(const std::string& s, int lo, int hi) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  const int v = std::stoi(s);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

// The defaults named in this text are typed by hand; change them together with the fields of
// ServerConfig.
const char* ServerConfig::Usage() {
  return "dunmarrow-server: the Dunmarrow leaderboard server (HTTP + JSON).\n"
         "\n"
         "Usage: dunmarrow-server [flags]\n"
         "  --help               this text\n"
         "  --port N             port to listen on (default 8080)\n"
         "  --bind ADDRESS       address to listen on (default 127.0.0.1, this machine only;\n"
         "                       0.0.0.0 opens it to the network)\n"
         "  --sqlite FILE        keep the boards in this SQLite file (the default engine;\n"
         "                       default dunmarrow-leaderboards.db)\n"
         "  --redis HOST:PORT    keep the boards in Redis instead (for many players; several\n"
         "                       servers may share one Redis)\n"
         "  --season-start DATE  the seasonal board starts over every --season-days days from\n"
         "                       DATE (YYYY-MM-DD, UTC); without it there is one season\n"
         "  --season-days N      length of a season in days (default 30)\n"
         "\n"
         "The game uses the server when its preference LeaderboardServerUrl holds the address,\n"
         "for example http://127.0.0.1:8080.\n";
}

std::string ServerConfig::Parse(const std::vector<std::string>& args, ServerConfig& out, bool& help) {
  help = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      help = true;
      return "";
    }
    // A new flag needs an entry here as well as a branch below, or it is refused as unknown.
    const bool takesValue = a == "--port" || a == "--bind" || a == "--sqlite" || a == "--redis" ||
                            a == "--season-start" || a == "--season-days";
    if (!takesValue) return "unknown flag " + a + " (see --help)";
    if (i + 1 >= args.size()) return a + " needs a value (see --help)";
    // The next argument is taken as the value whatever it looks like: "--bind --help" binds to
    // "--help" and shows no help.
    const std::string v = args[++i];
    if (a == "--port") {
      // Port 0 is allowed and lets the system pick a free port.
      auto n = Number(v, 0, 65535);
      if (!n) return "--port takes a number from 0 to 65535";
      out.port = *n;
    } else if (a == "--bind") {
      if (v.empty()) return "--bind takes an address such as 127.0.0.1";
      out.bind = v;
    } else if (a == "--sqlite") {
      if (v.empty()) return "--sqlite takes a file name";
      out.sqlitePath = v;
      // The last engine flag wins: --redis followed by --sqlite must clear the host, because main
      // picks Redis whenever redisHost is set.
      out.redisHost.reset();
    } else if (a == "--redis") {
      // The last colon splits host from port, so a host may hold colons itself: "::1:6379" gives
      // "::1" and 6379.
      auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0) return "--redis takes HOST:PORT, for example 127.0.0.1:6379";
      auto n = Number(v.substr(colon + 1), 1, 65535);
      if (!n) return "--redis takes HOST:PORT with a port from 1 to 65535";
      out.redisHost = v.substr(0, colon);
      out.redisPort = *n;
    } else if (a == "--season-start") {
      auto days = SeasonSchedule::ParseDate(v);
      if (!days) return "--season-start takes a date as YYYY-MM-DD";
      // Days become milliseconds, the unit SeasonAt compares with: 1970-01-02 is day 1 and is
      // stored as 86400000.
      out.seasons.startMs = *days * 86400000LL;
    } else if (a == "--season-days") {
      auto n = Number(v, 1, 3650);
      if (!n) return "--season-days takes a number of days from 1 to 3650";
      out.seasons.lengthDays = *n;
    }
  }
  return "";
}

}  // namespace Dunmarrow::Server
