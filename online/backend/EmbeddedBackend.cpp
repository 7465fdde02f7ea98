/*
 * Answers leaderboard, name and player data calls from one JSON document in memory that mirrors a
 * file on disk. A call first checks its arguments on the caller's thread, then runs on the worker,
 * where it takes `mu`, requires a sign-in and reads or changes the document. Sign-in loads the
 * document if Initialize has not done so yet. A change is made in memory, written out, and taken
 * back if the write fails, so memory keeps only what was stored. The worker's jobs hold the shared
 * Core, not the backend object.
 */
#include "online/backend/EmbeddedBackend.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "online/backend/CallChecks.h"
#include "online/backend/DeviceCredential.h"

namespace Dunmarrow::Online {

using nlohmann::json;

// State shared between the worker's jobs and the getters. `mu` guards everything but `dataDir`,
// which is set in the constructor and then only read. It is held during file reads and writes too,
// so a getter called meanwhile waits for the disk.
struct EmbeddedBackend::Core {
  std::filesystem::path dataDir;
  mutable std::mutex mu;
  bool initialized = false;
  bool signedIn = false;
  std::string playerId;
  json store = json::object();  // {"playerName", "data": {}, "boards": {id: {"score", "metadata", "reachedAt"}}}

  std::filesystem::path File() const { return dataDir / "Online" / kFileName; }

  // Writes the whole document, indented by two spaces. Callers hold `mu` and must undo their
  // change when this returns an error.
  std::optional<BackendError> Write() {
    std::string error;
    if (!engine::AtomicFile::Write(File(), store.dump(2), &error))
      return BackendError{BackendErrorCode::Storage, "the leaderboards could not be saved: " + error};
    return std::nullopt;
  }

  // Worker thread, under `mu`.
  std::optional<BackendError> Load() {
    // `initialized` is set only at the end, so a load that failed part-way is tried from the start
    // by the next Initialize or sign-in.
    if (initialized) return std::nullopt;
    std::string error, note;
    auto credential = DeviceCredential::LoadOrCreate(dataDir, &error, &note);
    if (!note.empty()) engine::MainThreadQueue::Post([note] { engine::Log::Warning("{}", note); });
    if (!credential) return BackendError{BackendErrorCode::Storage, "the device credential could not be read: " + error};
    // Derived from the credential, so the same device gets the same id on each run without showing
    // the secret: 8 bytes make 16 hex digits after "local-".
    playerId = "local-" + DeviceCredential::DigestHex(*credential, 8);
    std::error_code ec;
    store = json::object();
    if (std::filesystem::exists(File(), ec)) {
      std::string text;
      if (!engine::AtomicFile::Read(File(), text, &error))
        return BackendError{BackendErrorCode::Storage, "the leaderboards could not be read: " + error};
      // With exceptions off, bad JSON gives a discarded value, which is_object() refuses. Only the
      // outer shape is tested here; a bad entry inside "boards" is left to Entry().
      json parsed = json::parse(text, nullptr, false);
      if (parsed.is_object() && (!parsed.contains("boards") || parsed["boards"].is_object()) &&
          (!parsed.contains("data") || parsed["data"].is_object())) {
        store = std::move(parsed);
      } else {
        auto aside = File();
        aside += ".damaged";
        // The damaged file has to leave this path first, since the next Write() would replace it.
        // If it cannot be moved, loading fails instead.
        std::filesystem::rename(File(), aside, ec);
        if (ec) return BackendError{BackendErrorCode::Storage, "the leaderboards file is damaged and could not be moved aside"};
        const std::string msg = "The offline leaderboards file was damaged; it was kept as " + aside.string() +
                                " and the boards start empty.";
        engine::MainThreadQueue::Post([msg] { engine::Log::Warning("{}", msg); });
      }
    }
    // Entry() is const and uses operator[] on "boards", which for a const json needs the key to
    // exist.
    if (!store.contains("boards")) store["boards"] = json::object();
    if (!store.contains("data")) store["data"] = json::object();
    initialized = true;
    return std::nullopt;
  }

  std::string Name() const {
    auto it = store.find("playerName");
    return it != store.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  // Builds this player's row on a board, or none when there is no score or the stored one is not a
  // valid number. Needs a finished Load(), which is certain once Ready() has passed.
  std::optional<Wire::LeaderboardEntry> Entry(const std::string& boardId) const {
    auto& boards = store["boards"];
    auto it = boards.find(boardId);
    if (it == boards.end() || !it->is_object() || !it->contains("score") || !(*it)["score"].is_number())
      return std::nullopt;
    Wire::LeaderboardEntry e;
    e.playerId = playerId;
    e.playerName = Name();
    e.rank = 0;
    e.score = (*it)["score"].get<double>();
    if (!Wire::IsValidScore(e.score)) return std::nullopt;
    if (it->contains("metadata") && (*it)["metadata"].is_string()) e.metadata = (*it)["metadata"].get<std::string>();
    return e;
  }

  // Sign-in sets `signedIn` only after Load() succeeded, so passing this also means that
  // `playerId` and `store` are filled.
  std::optional<BackendError> Ready() const {
    if (!signedIn) return BackendError{BackendErrorCode::NotSignedIn, "not signed in"};
    return std::nullopt;
  }
};

EmbeddedBackend::EmbeddedBackend(std::filesystem::path dataDir) : core_(std::make_shared<Core>()) {
  core_->dataDir = std::move(dataDir);
}

EmbeddedBackend::~EmbeddedBackend() = default;

std::filesystem::path EmbeddedBackend::FilePath() const { return core_->File(); }

std::string EmbeddedBackend::Describe() const { return "offline leaderboards in " + core_->File().string(); }

bool EmbeddedBackend::IsInitialized() const {
  std::lock_guard l(core_->mu);
  return core_->initialized;
}
bool EmbeddedBackend::IsSignedIn() const {
  std::lock_guard l(core_->mu);
  return core_->signedIn;
}
std::string EmbeddedBackend::PlayerId() const {
  std::lock_guard l(core_->mu);
  // `playerId` is known from Load() on, but is given out only after sign-in.
  return core_->signedIn ? core_->playerId : std::string();
}
std::string EmbeddedBackend::PlayerName() const {
  std::lock_guard l(core_->mu);
  return core_->signedIn ? core_->Name() : std::string();
}

Task<Nothing> EmbeddedBackend::Initialize() {
  return RunOnWorker<Nothing>(worker_, [core = core_]() -> std::variant<Nothing, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Load()) return *e;
    return Nothing{};
  });
}

Task<PlayerInfo> EmbeddedBackend::SignInAnonymously() {
  return RunOnWorker<PlayerInfo>(worker_, [core = core_]() -> std::variant<PlayerInfo, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Load()) return *e;
    core->signedIn = true;
    return PlayerInfo{core->playerId, core->Name()};
  });
}

Task<Wire::LeaderboardEntry> EmbeddedBackend::AddPlayerScore(const std::string& boardId, double score,
                                                            const Wire::ScoreMetadata& metadata) {
  // Argument errors come before the sign-in test, so a bad board id gives InvalidArgument even
  // while signed out.
  if (auto e = CallChecks::Board(boardId)) return Task<Wire::LeaderboardEntry>::FromError(*e);
  if (auto e = CallChecks::Score(score, metadata)) return Task<Wire::LeaderboardEntry>::FromError(*e);
  return RunOnWorker<Wire::LeaderboardEntry>(
      worker_, [core = core_, boardId, score, text = Wire::MetadataText(metadata)]()
                   -> std::variant<Wire::LeaderboardEntry, BackendError> {
        std::lock_guard l(core->mu);
        if (auto e = core->Ready()) return *e;
        auto old = core->Entry(boardId);
        // Only a higher score replaces the old one. With 500 stored, a 400 or another 500 writes
        // nothing, answers the stored 500 and leaves its metadata and time as they were.
        if (!old || score > old->score) {
          // Null stands for no earlier entry, so a failed write knows whether to erase the board
          // or put the old entry back.
          json previous = core->store["boards"].value(boardId, json());
          const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
          core->store["boards"][boardId] = {{"score", score}, {"metadata", text}, {"reachedAt", now}};
          if (auto e = core->Write()) {
            if (previous.is_null()) core->store["boards"].erase(boardId);
            else core->store["boards"][boardId] = previous;
            return *e;
          }
        }
        // Entry() has a value here: either `old` was valid and stays, or the score just stored has
        // passed CallChecks::Score.
        return *core->Entry(boardId);
      });
}

Task<Wire::ScorePage> EmbeddedBackend::GetScores(const std::string& boardId, int limit) {
  if (auto e = CallChecks::Board(boardId)) return Task<Wire::ScorePage>::FromError(*e);
  if (auto e = CallChecks::Limit(limit, Wire::kMaxPageLimit, "page limit")) return Task<Wire::ScorePage>::FromError(*e);
  return RunOnWorker<Wire::ScorePage>(worker_, [core = core_, boardId, limit]() -> std::variant<Wire::ScorePage, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    Wire::ScorePage page;
    page.limit = limit;
    // No score yet gives an empty page with total 0, not an error.
    if (auto own = core->Entry(boardId)) page.entries.push_back(*own);
    page.total = static_cast<int64_t>(page.entries.size());
    return page;
  });
}

Task<Wire::PlayerRange> EmbeddedBackend::GetPlayerRange(const std::string& boardId, int rangeLimit) {
  if (auto e = CallChecks::Board(boardId)) return Task<Wire::PlayerRange>::FromError(*e);
  if (auto e = CallChecks::Limit(rangeLimit, Wire::kMaxRangeLimit, "range limit"))
    return Task<Wire::PlayerRange>::FromError(*e);
  // `rangeLimit` is checked, so a bad one is refused as in the server backend, but it is not
  // needed further: there are no neighbours to cut.
  return RunOnWorker<Wire::PlayerRange>(worker_, [core = core_, boardId]() -> std::variant<Wire::PlayerRange, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    Wire::PlayerRange range;
    if (auto own = core->Entry(boardId)) range.entries.push_back(*own);
    range.total = static_cast<int64_t>(range.entries.size());
    return range;
  });
}

Task<std::optional<Wire::LeaderboardEntry>> EmbeddedBackend::GetPlayerScore(const std::string& boardId) {
  using R = std::optional<Wire::LeaderboardEntry>;
  if (auto e = CallChecks::Board(boardId)) return Task<R>::FromError(*e);
  return RunOnWorker<R>(worker_, [core = core_, boardId]() -> std::variant<R, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    return core->Entry(boardId);
  });
}

Task<int64_t> EmbeddedBackend::GetTotal(const std::string& boardId) {
  if (auto e = CallChecks::Board(boardId)) return Task<int64_t>::FromError(*e);
  return RunOnWorker<int64_t>(worker_, [core = core_, boardId]() -> std::variant<int64_t, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    return int64_t{core->Entry(boardId) ? 1 : 0};
  });
}

Task<std::string> EmbeddedBackend::UpdatePlayerName(const std::string& name) {
  if (auto e = CallChecks::Name(name)) return Task<std::string>::FromError(*e);
  return RunOnWorker<std::string>(worker_, [core = core_, name]() -> std::variant<std::string, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    // The same four digits every time for this device, as a server would keep them.
    const unsigned long n = std::stoul(DeviceCredential::DigestHex(core->playerId, 4), nullptr, 16) % 10000;
    // A digest of "0001e240" is 123456, and % 10000 leaves 3456, so "Ada" becomes "Ada#3456".
    // %04lu pads small numbers: 7 gives "0007".
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04lu", n);
    const std::string full = name + "#" + digits;
    json previous = core->store.value("playerName", json());
    core->store["playerName"] = full;
    if (auto e = core->Write()) {
      if (previous.is_null()) core->store.erase("playerName");
      else core->store["playerName"] = previous;
      return *e;
    }
    return full;
  });
}

Task<std::map<std::string, std::string>> EmbeddedBackend::LoadPlayerData(const std::vector<std::string>& keys) {
  using R = std::map<std::string, std::string>;
  if (auto e = CallChecks::Keys(keys)) return Task<R>::FromError(*e);
  return RunOnWorker<R>(worker_, [core = core_, keys]() -> std::variant<R, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    R out;
    auto& data = core->store["data"];
    for (auto& k : keys) {
      auto it = data.find(k);
      // Keys without a stored text are left out of the answer, so a caller can tell a missing key
      // from an empty value.
      if (it != data.end() && it->is_string()) out[k] = it->get<std::string>();
    }
    return out;
  });
}

Task<Nothing> EmbeddedBackend::SavePlayerData(const std::map<std::string, std::string>& data) {
  if (auto e = CallChecks::Data(data)) return Task<Nothing>::FromError(*e);
  return RunOnWorker<Nothing>(worker_, [core = core_, data]() -> std::variant<Nothing, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    json previous = core->store["data"];
    for (auto& [k, v] : data) core->store["data"][k] = v;
    // Keys not named in `data` stay. The count is taken after the merge, so a player at the limit
    // can still overwrite existing keys and only new ones can exceed it. `previous` undoes the
    // merge here and after a failed write.
    if (core->store["data"].size() > Wire::kMaxDataKeysPerPlayer) {
      core->store["data"] = previous;
      return BackendError{BackendErrorCode::InvalidArgument, "too many data keys for one player"};
    }
    if (auto e = core->Write()) {
      core->store["data"] = previous;
      return *e;
    }
    return Nothing{};
  });
}

Task<nlohmann::json> EmbeddedBackend::CallFunction(const std::string& name, const nlohmann::json& args) {
  if (auto e = CallChecks::Function(name, args)) return Task<json>::FromError(*e);
  return RunOnWorker<json>(worker_, [core = core_, args]() -> std::variant<json, BackendError> {
    std::lock_guard l(core->mu);
    if (auto e = core->Ready()) return *e;
    json names = json::object();
    auto& data = core->store["data"];
    auto it = data.find(Wire::kDisplayNameKey);
    // Only this device's own id can be found; other ids are left out of the result.
    // CallChecks::Function has already made sure that "playerIds" is a list of texts.
    for (auto& id : args["playerIds"])
      if (id == core->playerId && it != data.end() && it->is_string()) names[core->playerId] = *it;
    return names;
  });
}

}  // namespace Dunmarrow::Online
