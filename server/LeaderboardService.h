#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "server/ServerConfig.h"
#include "server/Storage.h"

namespace Dunmarrow::Server {

// The server's operations, one per route, free of HTTP: each takes what the request carried
// (the Authorization header, path parts, query values, body) and answers a status and a JSON
// body. It keeps no state between requests: everything lives in storage, so any number of
// servers can share one Redis.
class LeaderboardService {
 public:
  struct Reply {
    int status = 200;
    nlohmann::json body;
  };
  using Clock = std::function<int64_t()>;  // milliseconds since 1970
  using Logger = std::function<void(const std::string&)>;

  LeaderboardService(Storage& storage, const ServerConfig& config, Clock clock = {}, Logger log = {});

  Reply SignIn(const std::string& body, const std::string& clientAddress);
  Reply SetName(const std::string& auth, const std::string& body);
  Reply LoadData(const std::string& auth, const std::string& body);
  Reply SaveData(const std::string& auth, const std::string& body);
  Reply AddScore(const std::string& auth, const std::string& board, const std::string& body);
  Reply Top(const std::string& auth, const std::string& board, const std::optional<std::string>& limit);
  Reply Around(const std::string& auth, const std::string& board, const std::optional<std::string>& range);
  Reply Me(const std::string& auth, const std::string& board);
  Reply Total(const std::string& auth, const std::string& board);
  Reply Function(const std::string& auth, const std::string& name, const std::string& body);

  static Reply Error(int status, const std::string& code, const std::string& message);
  static int64_t SystemMs();

 private:
  // The signed-in player, or the reply that refuses the request (also when over the rate limit).
  std::variant<std::string, Reply> Authenticate(const std::string& auth);
  std::optional<Reply> CheckBoard(const std::string& board) const;
  // Runs `fn`; a storage failure becomes a 503 and a line in the server's log.
  template <typename F>
  Reply Guard(F fn);

  Storage& storage_;
  const ServerConfig& config_;
  Clock clock_;
  Logger log_;
};

}  // namespace Dunmarrow::Server
