#pragma once
#include <filesystem>
#include <memory>

#include "engine/core/WorkerThread.h"
#include "online/backend/OnlineBackend.h"

namespace Dunmarrow::Online {

// The backend without a server: this player's own boards, name and cloud keys in
// "<data folder>/Online/embedded_boards.json", read and written on a worker thread. Every board
// holds at most this one player, so ranks are 0 and totals 0 or 1, and no board starts over
// with the seasons (only the server keeps a season schedule). A damaged file is kept as
// "embedded_boards.json.damaged" and the boards start empty.
class EmbeddedBackend : public OnlineBackend {
 public:
  static constexpr const char* kFileName = "embedded_boards.json";

  explicit EmbeddedBackend(std::filesystem::path dataDir);
  ~EmbeddedBackend() override;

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

  std::filesystem::path FilePath() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  engine::WorkerThread worker_;  // last: stops before the state it works on goes
};

}  // namespace Dunmarrow::Online
