#pragma once
#include <string>
#include <vector>

#include "server/ConnectionPool.h"
#include "server/Storage.h"

namespace Dunmarrow::Server {

// The engine for many players: Redis, one sorted set per board. Every key carries a hash tag,
// so all keys of one board ({b:<board>}) or of one player ({p:<id>}) share a cluster slot and
// the boards spread over a Redis cluster; no command touches two tags. Commands are sent as
// argument vectors (never formatted into command text), and the best-score update runs as one
// script so parallel servers cannot interleave it.
//   lb:{b:<board>}:z   sorted set, member "<13 digits: inverted time>:<player id>", score = score
//   lb:{b:<board>}:e   hash, player id -> {"k": member, "m": metadata}
//   pl:{p:<id>}        hash: name, created
//   pd:{p:<id>}        hash: the player's cloud keys
//   cr:{c:<hash>}      credential hash -> player id
//   se:{s:<hash>}      session token hash -> player id, expiring with the session
//   rl:{r:<key>}:<window start>   request counter, expiring with its window
class RedisStorage : public Storage {
 public:
  // Connects to host:port; throws StorageError when Redis cannot be reached. `prefix` goes in
  // front of every key (tests use their own).
  RedisStorage(std::string host, int port, int connections = 8, std::string prefix = "dm:");
  ~RedisStorage() override;

  std::string Describe() const override;
  std::optional<std::string> PlayerByCredential(const std::string& credentialHash) override;
  std::string CreatePlayer(const std::string& credentialHash, const std::string& playerId, int64_t nowMs) override;
  void StoreSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAtMs,
                    int64_t nowMs) override;
  std::optional<std::string> PlayerBySession(const std::string& tokenHash, int64_t nowMs) override;
  std::string PlayerName(const std::string& playerId) override;
  void SetPlayerName(const std::string& playerId, const std::string& name) override;
  std::map<std::string, std::string> LoadData(const std::string& playerId, const std::vector<std::string>& keys) override;
  bool SaveData(const std::string& playerId, const std::map<std::string, std::string>& data, size_t maxKeys) override;
  std::map<std::string, std::string> DataOfPlayers(const std::vector<std::string>& playerIds,
                                                   const std::string& key) override;
  Wire::LeaderboardEntry SubmitScore(const std::string& board, const std::string& playerId, double score,
                                     const std::string& metadata, int64_t nowMs) override;
  std::vector<Wire::LeaderboardEntry> Range(const std::string& board, int64_t fromRank, int count) override;
  std::optional<Wire::LeaderboardEntry> Entry(const std::string& board, const std::string& playerId) override;
  int64_t Total(const std::string& board) override;
  Wire::PlayerRange Around(const std::string& board, const std::string& playerId, int side) override;
  bool CountRequest(const std::string& key, int64_t windowStartMs, int64_t windowMs, int limit) override;
  void Clear() override;

  // Benchmarks: fills a board with `count` players quickly (pipelined).
  void FillBoardForBenchmark(const std::string& board, int64_t count, int64_t nowMs);

  struct Connection;

 private:
  using Lease = ConnectionPool<Connection>::Lease;
  std::string host_;
  int port_;
  std::string prefix_;
  ConnectionPool<Connection> pool_;
};

}  // namespace Dunmarrow::Server
