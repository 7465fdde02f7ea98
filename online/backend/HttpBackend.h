#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/WorkerThread.h"
#include "online/backend/OnlineBackend.h"

namespace Dunmarrow::Online {

// The backend on the project's leaderboard server (dunmarrow-server), JSON over HTTP through
// libcurl on the backend's worker thread. The session token stays inside this object: it is
// sent only in the Authorization header of calls to the configured address, never logged, and
// never handed to callers.
class HttpBackend : public OnlineBackend {
 public:
  struct Options {
    std::string baseUrl;  // "http://127.0.0.1:8080"; a trailing "/" is ignored
    std::filesystem::path dataDir;
    double timeoutSeconds = 10;
  };

  explicit HttpBackend(Options options);
  ~HttpBackend() override;

  std::string Describe() const override;
  Task<Nothing> Initialize() override;
  bool IsInitialized() const override;
  Task<PlayerInfo> SignInAnonymously() override;
  bool IsSignedIn() const override;
  std::string PlayerId() const override;
  std::string PlayerName() const override;
  Task<Wire::LeaderboardEntry> AddPlayerScore(const std::string& boardId, double score,
                                             const Wire::ScoreMetadata& metadata) override;
  Task<Wire::ScorePage> GetScores(const std::string& boardId, int limit) override;
  Task<Wire::PlayerRange> GetPlayerRange(const std::string& boardId, int rangeLimit) override;
  Task<std::optional<Wire::LeaderboardEntry>> GetPlayerScore(const std::string& boardId) override;
  Task<int64_t> GetTotal(const std::string& boardId) override;
  Task<std::string> UpdatePlayerName(const std::string& name) override;
  Task<std::map<std::string, std::string>> LoadPlayerData(const std::vector<std::string>& keys) override;
  Task<Nothing> SavePlayerData(const std::map<std::string, std::string>& data) override;
  Task<nlohmann::json> CallFunction(const std::string& name, const nlohmann::json& args) override;

  // Tests: swap the session token for one the server never issued, as if it had lapsed.
  void SpoilSessionForTests();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  engine::WorkerThread worker_;  // last: stops before the state it works on goes
};

}  // namespace Dunmarrow::Online
