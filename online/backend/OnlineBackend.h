#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/backend/Task.h"
#include "online/wire/WireTypes.h"

namespace Dunmarrow::Online {

// The player as the backend knows them after a sign-in.
struct PlayerInfo {
  std::string playerId;
  std::string playerName;  // may be empty until the player chooses a name
};

// The one door to the online services: sign-in, leaderboards, player data and cloud functions.
//
// Every call returns at once with a Task; the work runs on the backend's own worker thread and
// the answer completes the Task on the main thread (at the next drain of engine::MainThreadQueue,
// which the runtime does at the start of every frame). Hand a Receiver to Task::Then so an answer
// that arrives after its window was destroyed is dropped. Calls are carried out in the order they
// were made. No call ever blocks the main thread, and a slow or absent server only makes Tasks
// wait (at most the backend's timeout) or fail with BackendErrorCode::Offline / Timeout.
//
// Order of use: Initialize(), then SignInAnonymously(), then the rest. Calls that need a
// sign-in fail with NotSignedIn before it. When the server refuses a lapsed session token the
// HTTP backend signs in again with the device credential and repeats the call once; only when
// that fails too does the call fail with Unauthorized (and IsSignedIn() reads false again, so
// the next start-up attempt signs in anew).
//
// Boards: any board id of Wire::IsValidBoardId; the game uses "Distance_Reached" and
// "Distance_Reached_Seasonal". The backend keeps each player's best score per board. Ranks
// count from 0; equal scores rank by who reached them first.
//
// Two implementations: EmbeddedBackend (the default, without a server address: the player's
// own boards in the data folder, so everything works offline) and HttpBackend (the project's
// dunmarrow-server). Current() picks one from the "LeaderboardServerUrl" preference.
class OnlineBackend {
 public:
  // Device preference holding the server's address ("http://host:port"); empty means embedded.
  static constexpr const char* kServerUrlKey = "LeaderboardServerUrl";

  virtual ~OnlineBackend() = default;

  // A short description for the log and the headless report; never holds a secret.
  virtual std::string Describe() const = 0;

  // Prepares the backend (reads or creates the device credential; the embedded backend loads
  // its boards). Safe to call again: it answers at once when already done.
  virtual Task<Nothing> Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  // Signs in with this device's credential (kept in the data folder, outside every save). The
  // first sign-in of a device creates its player. A signed-in backend answers at once.
  virtual Task<PlayerInfo> SignInAnonymously() = 0;
  virtual bool IsSignedIn() const = 0;
  // Empty before the first sign-in.
  virtual std::string PlayerId() const = 0;
  virtual std::string PlayerName() const = 0;

  // Adds a score; the board keeps the player's best. Answers the player's entry as the board
  // now holds it (so the score may be higher than the one sent). Scores must pass
  // Wire::IsValidScore and metadata must stay within Wire::kMaxMetadataBytes as text.
  virtual Task<Wire::LeaderboardEntry> AddPlayerScore(const std::string& boardId, double score,
                                                     const Wire::ScoreMetadata& metadata) = 0;
  // The first `limit` entries (1 .. Wire::kMaxPageLimit) and the board's total.
  virtual Task<Wire::ScorePage> GetScores(const std::string& boardId, int limit) = 0;
  // Up to `rangeLimit` (1 .. Wire::kMaxRangeLimit) entries on each side of the player, the
  // player's own entry between them, in rank order, with the board's total. Near the top or the
  // bottom of the board one side is shorter. A player without an entry gets the first
  // `rangeLimit` entries.
  virtual Task<Wire::PlayerRange> GetPlayerRange(const std::string& boardId, int rangeLimit) = 0;
  // The player's own entry, or none when they have no score on the board.
  virtual Task<std::optional<Wire::LeaderboardEntry>> GetPlayerScore(const std::string& boardId) = 0;
  virtual Task<int64_t> GetTotal(const std::string& boardId) = 0;

  // Changes the player's name (Wire::IsValidPlayerName). Answers the name the backend keeps,
  // which ends in "#" and four digits that tell players of the same name apart.
  virtual Task<std::string> UpdatePlayerName(const std::string& name) = 0;

  // The player's cloud keys (Wire::IsValidDataKey; "display_name" holds the chosen name).
  // Load answers only the keys that exist.
  virtual Task<std::map<std::string, std::string>> LoadPlayerData(const std::vector<std::string>& keys) = 0;
  virtual Task<Nothing> SavePlayerData(const std::map<std::string, std::string>& data) = 0;

  // Cloud functions by name. "GetDisplayNames" takes {"playerIds": [ids]} (at most
  // Wire::kMaxPlayerIdsPerCall) and answers {id: display name} for the players who chose one.
  virtual Task<nlohmann::json> CallFunction(const std::string& name, const nlohmann::json& args) = 0;

  // The backend the game uses: made on first use from the preferences and the data folder.
  // Main thread, like every call above.
  static OnlineBackend& Current();
  // A backend for the current settings (HttpBackend when an address is set, else embedded).
  static std::shared_ptr<OnlineBackend> CreateFromSettings();
  // Replaces the current backend (tests, or after the address setting changed); null resets,
  // so the next Current() reads the settings again.
  static void Install(std::shared_ptr<OnlineBackend> backend);
};

}  // namespace Dunmarrow::Online
