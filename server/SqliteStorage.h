/*
 * Declares the SQLite engine behind the Storage interface. Its state is the file path and a pool
 * of connections; players, scores and request counts live in the database, so they outlast the
 * object. Calls borrow a connection through Lease for their own duration. The SQLite types stay
 * behind the forward-declared Connection, which keeps sqlite3.h out of the files that include this
 * one.
 */
#pragma once
#include <string>
#include <vector>

#include "server/ConnectionPool.h"
#include "server/Storage.h"

namespace Dunmarrow::Server {

// The embedded engine: one SQLite file in WAL mode, a small pool of connections (one per
// concurrent request), and prepared statements only: no request text ever becomes SQL.
class SqliteStorage : public Storage {
 public:
  // Opens or creates the file; throws StorageError when it cannot.
  explicit SqliteStorage(std::string path, int connections = 8);
  // Defined in the .cpp, where Connection is complete: destroying the pool destroys the
  // connections, which needs the full type.
  ~SqliteStorage() override;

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
  // Ranks count from 0, so fromRank 0 starts at the best entry.
  std::vector<Wire::LeaderboardEntry> Range(const std::string& board, int64_t fromRank, int count) override;
  std::optional<Wire::LeaderboardEntry> Entry(const std::string& board, const std::string& playerId) override;
  int64_t Total(const std::string& board) override;
  Wire::PlayerRange Around(const std::string& board, const std::string& playerId, int side) override;
  bool CountRequest(const std::string& key, int64_t windowStartMs, int64_t windowMs, int limit) override;
  void Clear() override;

  // Public because the statement and transaction helpers in the .cpp are not members and still
  // have to name it.
  struct Connection;

 private:
  using Lease = ConnectionPool<Connection>::Lease;
  std::string path_;
  // Its size is fixed by the constructor, which raises a count below 1 to 1.
  ConnectionPool<Connection> pool_;
};

}  // namespace Dunmarrow::Server
