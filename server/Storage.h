#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/wire/WireTypes.h"

namespace Dunmarrow::Server {

namespace Wire = Dunmarrow::Online::Wire;

// The storage engine failed (unreachable, full, broken); the server answers 503.
struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Everything the server remembers, behind one interface with two engines (SQLite, Redis).
// Every method is safe to call from many request threads at once. A board key is a board id,
// or for a seasonal board the id with its season ("Distance_Reached_Seasonal@s3").
// Board order: higher score first; equal scores by earlier reachedAtMs, then by the greater
// player id, the same on both engines.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::string Describe() const = 0;

  // Players and sessions. Secrets arrive only as hashes.
  virtual std::optional<std::string> PlayerByCredential(const std::string& credentialHash) = 0;
  // Binds a new player to the credential unless another request bound it first; answers the
  // player id now bound to it.
  virtual std::string CreatePlayer(const std::string& credentialHash, const std::string& playerId, int64_t nowMs) = 0;
  virtual void StoreSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAtMs,
                            int64_t nowMs) = 0;
  virtual std::optional<std::string> PlayerBySession(const std::string& tokenHash, int64_t nowMs) = 0;
  virtual std::string PlayerName(const std::string& playerId) = 0;
  virtual void SetPlayerName(const std::string& playerId, const std::string& name) = 0;

  // Cloud keys of one player.
  virtual std::map<std::string, std::string> LoadData(const std::string& playerId,
                                                      const std::vector<std::string>& keys) = 0;
  // False (and nothing stored) when the player would hold more than `maxKeys` keys.
  virtual bool SaveData(const std::string& playerId, const std::map<std::string, std::string>& data,
                        size_t maxKeys) = 0;
  // The value of `key` for each of the players that has one.
  virtual std::map<std::string, std::string> DataOfPlayers(const std::vector<std::string>& playerIds,
                                                           const std::string& key) = 0;

  // Boards. SubmitScore keeps the best score (and its metadata and time) and answers the
  // player's entry as the board holds it afterwards.
  virtual Wire::LeaderboardEntry SubmitScore(const std::string& board, const std::string& playerId, double score,
                                             const std::string& metadata, int64_t nowMs) = 0;
  // Entries of ranks fromRank .. fromRank + count - 1 (fewer at the end of the board).
  virtual std::vector<Wire::LeaderboardEntry> Range(const std::string& board, int64_t fromRank, int count) = 0;
  virtual std::optional<Wire::LeaderboardEntry> Entry(const std::string& board, const std::string& playerId) = 0;
  virtual int64_t Total(const std::string& board) = 0;
  // Up to `side` entries on each side of the player's, the player's between them, and the
  // board's total; the first `side` entries when the player has none.
  virtual Wire::PlayerRange Around(const std::string& board, const std::string& playerId, int side) = 0;

  // Counts one request for `key` in the fixed window that starts at windowStartMs; false once
  // the window holds more than `limit` requests.
  virtual bool CountRequest(const std::string& key, int64_t windowStartMs, int64_t windowMs, int limit) = 0;

  // Tests and benchmarks: forget everything.
  virtual void Clear() = 0;
};

}  // namespace Dunmarrow::Server
