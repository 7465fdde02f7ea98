#pragma once
// What the game and dunmarrow-server exchange: routes, limits, records and their JSON forms.
// Header-only and free of game code, so the server can include it without linking the game.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Dunmarrow::Online::Wire {

// Routes. Board routes are "/v1/boards/<board id>/<what>".
inline constexpr const char* kHealthPath = "/v1/health";
inline constexpr const char* kSignInPath = "/v1/auth/anonymous";
inline constexpr const char* kPlayerNamePath = "/v1/player/name";
inline constexpr const char* kPlayerDataLoadPath = "/v1/player/data/load";
inline constexpr const char* kPlayerDataSavePath = "/v1/player/data/save";
inline constexpr const char* kBoardsPrefix = "/v1/boards/";
inline constexpr const char* kFunctionsPrefix = "/v1/functions/";
inline constexpr const char* kGetDisplayNames = "GetDisplayNames";
inline constexpr const char* kDisplayNameKey = "display_name";

inline std::string BoardPath(const std::string& boardId, const char* what) {
  return std::string(kBoardsPrefix) + boardId + "/" + what;
}

// Limits, checked by the client before sending and by the server on arrival.
inline constexpr size_t kMaxBodyBytes = 16 * 1024;
inline constexpr size_t kMaxAnswerBytes = 1024 * 1024;
inline constexpr size_t kMaxNameChars = 50;
inline constexpr size_t kMaxMetadataBytes = 512;
inline constexpr size_t kMaxMetadataMembers = 8;
inline constexpr double kMaxScore = 1e12;
inline constexpr int kMaxPageLimit = 100;
inline constexpr int kMaxRangeLimit = 100;
inline constexpr size_t kMaxDataKeysPerCall = 16;
inline constexpr size_t kMaxDataKeysPerPlayer = 16;
inline constexpr size_t kMaxDataKeyChars = 64;
inline constexpr size_t kMaxDataValueBytes = 256;
inline constexpr size_t kMaxPlayerIdsPerCall = 100;
inline constexpr size_t kMaxBoardIdChars = 64;
inline constexpr size_t kCredentialHexChars = 64;

// Identifiers (board ids, data keys, function names): 1 to `max` of A-Z a-z 0-9 _ -.
inline bool IsPlainId(std::string_view s, size_t max) {
  if (s.empty() || s.size() > max) return false;
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

inline bool IsValidBoardId(std::string_view s) { return IsPlainId(s, kMaxBoardIdChars); }
inline bool IsValidDataKey(std::string_view s) { return IsPlainId(s, kMaxDataKeyChars); }

inline bool IsValidCredential(std::string_view s) {
  if (s.size() != kCredentialHexChars) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

inline bool IsValidScore(double s) { return std::isfinite(s) && s >= 0 && s <= kMaxScore; }

// Code points of valid UTF-8, or -1 for broken UTF-8.
inline long Utf8Length(std::string_view s) {
  long n = 0;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return -1;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return -1;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return -1;
    i += len;
    ++n;
  }
  return n;
}

// Player names: 1 to 50 characters of valid UTF-8, no white space and no control characters.
inline bool IsValidPlayerName(std::string_view s) {
  const long n = Utf8Length(s);
  if (n < 1 || n > static_cast<long>(kMaxNameChars)) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= 0x20 || c == 0x7F) return false;
    // U+0085, U+00A0 (C2 85, C2 A0), U+1680, U+2000..U+200B, U+2028, U+2029, U+202F, U+205F,
    // U+3000, U+FEFF: the white space of Unicode.
    if (c == 0xC2 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      if (d == 0x85 || d == 0xA0 || (d >= 0x80 && d <= 0x9F)) return false;
    }
    if (c == 0xE1 && s.substr(i, 3) == "\xE1\x9A\x80") return false;
    if (c == 0xE2 && i + 2 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]), e = static_cast<unsigned char>(s[i + 2]);
      if (d == 0x80 && (e <= 0x8B || e == 0xA8 || e == 0xA9 || e == 0xAF)) return false;
      if (d == 0x81 && e == 0x9F) return false;
    }
    if (c == 0xE3 && s.substr(i, 3) == "\xE3\x80\x80") return false;
    if (c == 0xEF && s.substr(i, 3) == "\xEF\xBB\xBF") return false;
  }
  return true;
}

// Score metadata: text members in the order they were built.
using ScoreMetadata = std::vector<std::pair<std::string, std::string>>;

inline std::string MetadataText(const ScoreMetadata& m) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : m) j[k] = v;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One player's place on a board. Ranks count from 0; equal scores rank by who reached them first.
struct LeaderboardEntry {
  std::string playerId;
  std::string playerName;  // the backend's name, possibly ending in "#" and four digits
  int64_t rank = 0;
  double score = 0;
  std::optional<std::string> metadata;  // a JSON object as text, as it was submitted
  bool operator==(const LeaderboardEntry&) const = default;
};

struct ScorePage {
  int64_t offset = 0;
  int limit = 0;
  int64_t total = 0;
  std::vector<LeaderboardEntry> entries;
};

// Entries around the player, in rank order; the board's total comes along.
struct PlayerRange {
  std::vector<LeaderboardEntry> entries;
  std::optional<int64_t> total;
};

struct SignInAnswer {
  std::string playerId;
  std::string playerName;
  std::string token;
  int64_t expiresInSeconds = 0;
};

// Error answers: {"error": {"code": "...", "message": "..."}} with a matching HTTP status.
inline constexpr const char* kErrBadRequest = "bad_request";
inline constexpr const char* kErrUnauthorized = "unauthorized";
inline constexpr const char* kErrNotFound = "not_found";
inline constexpr const char* kErrTooLarge = "too_large";
inline constexpr const char* kErrRateLimited = "rate_limited";
inline constexpr const char* kErrServer = "server_error";
inline constexpr const char* kErrUnavailable = "unavailable";

inline nlohmann::json ErrorJson(const std::string& code, const std::string& message) {
  return {{"error", {{"code", code}, {"message", message}}}};
}

inline nlohmann::json ToJson(const LeaderboardEntry& e) {
  nlohmann::json j{{"playerId", e.playerId}, {"playerName", e.playerName}, {"rank", e.rank}, {"score", e.score}};
  if (e.metadata) j["metadata"] = *e.metadata;
  return j;
}

// Readers of answers: they throw nlohmann::json::exception on a malformed answer.
inline LeaderboardEntry EntryFromJson(const nlohmann::json& j) {
  LeaderboardEntry e;
  e.playerId = j.at("playerId").get<std::string>();
  e.playerName = j.value("playerName", std::string());
  e.rank = j.at("rank").get<int64_t>();
  e.score = j.at("score").get<double>();
  if (j.contains("metadata") && j["metadata"].is_string()) e.metadata = j["metadata"].get<std::string>();
  if (e.rank < 0 || !std::isfinite(e.score)) throw nlohmann::json::other_error::create(501, "entry out of range", &j);
  return e;
}

inline nlohmann::json ToJson(const ScorePage& p) {
  nlohmann::json list = nlohmann::json::array();
  for (auto& e : p.entries) list.push_back(ToJson(e));
  return {{"offset", p.offset}, {"limit", p.limit}, {"total", p.total}, {"entries", list}};
}

inline ScorePage PageFromJson(const nlohmann::json& j) {
  ScorePage p;
  p.offset = j.value("offset", int64_t{0});
  p.limit = j.value("limit", 0);
  p.total = j.at("total").get<int64_t>();
  for (auto& e : j.at("entries")) p.entries.push_back(EntryFromJson(e));
  return p;
}

inline nlohmann::json ToJson(const PlayerRange& r) {
  nlohmann::json list = nlohmann::json::array();
  for (auto& e : r.entries) list.push_back(ToJson(e));
  nlohmann::json j{{"entries", list}};
  if (r.total) j["total"] = *r.total;
  return j;
}

inline PlayerRange RangeFromJson(const nlohmann::json& j) {
  PlayerRange r;
  for (auto& e : j.at("entries")) r.entries.push_back(EntryFromJson(e));
  if (j.contains("total")) r.total = j["total"].get<int64_t>();
  return r;
}

}  // namespace Dunmarrow::Online::Wire
