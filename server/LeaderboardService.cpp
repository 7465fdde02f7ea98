/*
 * Carries out the leaderboard operations and turns every outcome into a Reply with a status and a
 * JSON body. Each public operation runs inside Guard, which maps exceptions to error replies.
 * Apart from SignIn, which issues the session token, they all begin with Authenticate and go on
 * with the player id it finds. Board operations then run CheckBoard and build a season-dependent
 * storage key from the board id and the current time. Request bodies go through RequestReader, and
 * the first step that fails decides the reply. Lasting state, including sessions and request
 * counts, is kept through Storage.
 */
#include "server/LeaderboardService.h"

#include <algorithm>
#include <chrono>

#include "online/wire/WireTypes.h"
#include "server/RequestReader.h"
#include "server/Secrets.h"

namespace Dunmarrow::Server {

using nlohmann::json;
using Reply = LeaderboardService::Reply;

// Milliseconds since the system clock's epoch, the unit used for request windows and session
// expiry alike. An injected clock must use the same unit.
int64_t LeaderboardService::SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An empty clock falls back to SystemMs, so clock_ can be called without a check. The logger may
// stay empty, which is why Guard tests it before each use.
LeaderboardService::LeaderboardService(Storage& storage, const ServerConfig& config, Clock clock, Logger log)
    : storage_(storage), config_(config), clock_(clock ? std::move(clock) : Clock(&SystemMs)), log_(std::move(log)) {}

Reply LeaderboardService::Error(int status, const std::string& code, const std::string& message) {
  return Reply{status, Wire::ErrorJson(code, message)};
}

namespace {

Reply FromReadError(const ReadError& e) { return LeaderboardService::Error(e.status, e.code, e.message); }

Reply Unauthorized() {
  return LeaderboardService::Error(401, Wire::kErrUnauthorized, "sign in again: the session is missing, unknown or expired");
}

}  // namespace

// The StorageError handler comes first because the first matching handler wins, and the general
// one could otherwise take its place. Storage trouble answers 503, which invites a retry, and
// other standard exceptions answer 500. The exception's text goes to the log only. Anything not
// derived from std::exception passes through to the caller.
template <typename F>
Reply LeaderboardService::Guard(F fn) {
  try {
    return fn();
  } catch (const StorageError& e) {
    if (log_) log_(std::string("storage failure: ") + e.what());
    return Error(503, Wire::kErrUnavailable, "the leaderboards are not available right now; try again later");
  } catch (const std::exception& e) {
    if (log_) log_(std::string("request failure: ") + e.what());
    return Error(500, Wire::kErrServer, "the server could not handle the request");
  }
}

// Returns either the player id or the finished error reply, so callers test for a Reply first and
// return it unchanged. The token is looked up by its digest, the form in which SignIn stored it.
std::variant<std::string, Reply> LeaderboardService::Authenticate(const std::string& auth) {
  auto token = RequestReader::BearerToken(auth);
  if (!token) return Unauthorized();
  const int64_t now = clock_();
  auto player = storage_.PlayerBySession(Secrets::Digest(*token), now);
  if (!player) return Unauthorized();
  const int64_t window = 60000;
  // Requests are counted in fixed one-minute windows named by their start: at 125000 ms the
  // remainder is 5000, so the window starts at 120000. The count begins afresh when the next
  // window starts. The "player:" prefix keeps these counters apart from the sign-in ones.
  if (!storage_.CountRequest("player:" + *player, now - now % window, window, config_.requestsPerMinute))
    return Error(429, Wire::kErrRateLimited, "too many requests; wait a minute");
  return *player;
}

// An empty result means the board may be used; a value is the refusal to send. A malformed id and
// an unconfigured one get the same 404.
std::optional<Reply> LeaderboardService::CheckBoard(const std::string& board) const {
  if (!Wire::IsValidBoardId(board) || !config_.boards.count(board))
    return Error(404, Wire::kErrNotFound, "there is no such board");
  return std::nullopt;
}

Reply LeaderboardService::SignIn(const std::string& body, const std::string& clientAddress) {
  return Guard([&]() -> Reply {
    auto req = RequestReader::ReadSignIn(body);
    if (auto* e = std::get_if<ReadError>(&req)) return FromReadError(*e);
    const int64_t now = clock_();
    const int64_t window = 60000, windowStart = now - now % window;
    // From here on the credential is represented by its digest, which serves as both the counter
    // key and the lookup key.
    const std::string credHash = Secrets::Digest(std::get<RequestReader::SignIn>(req).credential);
    // Sign-ins are limited per device, and new players per client address: behind a load
    // balancer every player shares the balancer's address, and only creating players needs it.
    if (!storage_.CountRequest("sign-in:" + credHash, windowStart, window, config_.signInsPerMinute))
      return Error(429, Wire::kErrRateLimited, "too many sign-ins from this device; wait a minute");
    auto player = storage_.PlayerByCredential(credHash);
    if (!player) {
      // Reached only for an unknown credential, so a returning player never uses up the address's
      // allowance.
      if (!storage_.CountRequest("new-players:" + clientAddress, windowStart, window, config_.newPlayersPerMinute))
        return Error(429, Wire::kErrRateLimited, "too many new players from this address; wait a minute");
      // The id that counts is the one CreatePlayer returns, which replaces the proposed one for
      // the rest of the sign-in.
      player = storage_.CreatePlayer(credHash, "p" + Secrets::RandomHex(12), now);
    }
    // Storage receives only the digest of the token; the token itself appears just in this reply,
    // so it cannot be read back later.
    const std::string token = Secrets::RandomHex(32);
    // The cast comes before the multiplication because 30 days are 2592000000 ms, more than a
    // 32-bit int can hold. The reply gives seconds, 2592000 in that case.
    const int64_t lifetimeMs = static_cast<int64_t>(config_.sessionDays) * 86400000LL;
    storage_.StoreSession(Secrets::Digest(token), *player, now + lifetimeMs, now);
    return Reply{200,
                 {{"playerId", *player},
                  {"playerName", storage_.PlayerName(*player)},
                  {"token", token},
                  {"expiresIn", lifetimeMs / 1000}}};
  });
}

// Stores the requested name with a # and four digits appended, and answers the full form so the
// client can show what was saved.
Reply LeaderboardService::SetName(const std::string& auth, const std::string& body) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    const std::string& player = std::get<std::string>(who);
    auto req = RequestReader::ReadName(body);
    if (auto* e = std::get_if<ReadError>(&req)) return FromReadError(*e);
    // A renamed player keeps their four digits.
    const std::string old = storage_.PlayerName(player);
    std::string digits;
    const auto hash = old.rfind('#');
    // A distance of 5 from the last # to the end means exactly four characters follow it.
    // "Fox#0042" has size 8 and its # at 3, so 0042 is kept; "Fox#42" gives 3, and new digits are
    // drawn.
    if (hash != std::string::npos && old.size() - hash == 5) digits = old.substr(hash + 1);
    // The length test is needed beside all_of, which is true for an empty string and would let a
    // name without digits through.
    if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      digits = Secrets::RandomDigits4();
    const std::string full = std::get<RequestReader::Name>(req).name + "#" + digits;
    storage_.SetPlayerName(player, full);
    return Reply{200, {{"playerName", full}}};
  });
}

// Reads only the keys named in the body, and only for the player the session belongs to, since no
// player id is taken from the request.
Reply LeaderboardService::LoadData(const std::string& auth, const std::string& body) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    auto req = RequestReader::ReadDataLoad(body);
    if (auto* e = std::get_if<ReadError>(&req)) return FromReadError(*e);
    auto data = storage_.LoadData(std::get<std::string>(who), std::get<RequestReader::DataLoad>(req).keys);
    return Reply{200, {{"data", data}}};
  });
}

Reply LeaderboardService::SaveData(const std::string& auth, const std::string& body) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    auto req = RequestReader::ReadDataSave(body);
    if (auto* e = std::get_if<ReadError>(&req)) return FromReadError(*e);
    // A false result is the key limit being exceeded, while storage failures arrive as exceptions
    // and end in Guard. The 16 in the message is written by hand, so it must be changed together
    // with kMaxDataKeysPerPlayer.
    if (!storage_.SaveData(std::get<std::string>(who), std::get<RequestReader::DataSave>(req).data,
                           Wire::kMaxDataKeysPerPlayer))
      return Error(400, Wire::kErrBadRequest, "a player keeps at most 16 keys");
    return Reply{200, {{"saved", true}}};
  });
}

Reply LeaderboardService::AddScore(const std::string& auth, const std::string& board, const std::string& body) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    // The board is checked before the body is read, so an unknown board answers 404 even when the
    // body is malformed too.
    if (auto r = CheckBoard(board)) return *r;
    auto req = RequestReader::ReadScore(body);
    if (auto* e = std::get_if<ReadError>(&req)) return FromReadError(*e);
    auto& s = std::get<RequestReader::Score>(req);
    // One reading of the clock serves both the season key and the time handed to storage, so a
    // score sent as a season turns cannot be filed under one season with a time from the next.
    const int64_t now = clock_();
    auto entry = storage_.SubmitScore(config_.seasons.BoardKey(board, now), std::get<std::string>(who), s.score,
                                      s.metadata, now);
    return Reply{200, {{"entry", Wire::ToJson(entry)}}};
  });
}

Reply LeaderboardService::Top(const std::string& auth, const std::string& board, const std::optional<std::string>& limit) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    if (auto r = CheckBoard(board)) return *r;
    auto n = RequestReader::ReadLimit(limit, Wire::kMaxPageLimit, 50, "limit");
    if (auto* e = std::get_if<ReadError>(&n)) return FromReadError(*e);
    // The key is built once so that the entries and the total belong to the same season, even if
    // it changes between the two reads.
    const std::string key = config_.seasons.BoardKey(board, clock_());
    Wire::ScorePage page;
    page.limit = std::get<int>(n);
    page.entries = storage_.Range(key, 0, page.limit);
    page.total = storage_.Total(key);
    return Reply{200, Wire::ToJson(page)};
  });
}

Reply LeaderboardService::Around(const std::string& auth, const std::string& board,
                                 const std::optional<std::string>& range) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    if (auto r = CheckBoard(board)) return *r;
    auto n = RequestReader::ReadLimit(range, Wire::kMaxRangeLimit, 50, "range");
    if (auto* e = std::get_if<ReadError>(&n)) return FromReadError(*e);
    // The player at the centre is always the caller, taken from the session; the request sets only
    // the range.
    const int side = std::get<int>(n);
    const std::string key = config_.seasons.BoardKey(board, clock_());
    auto out = storage_.Around(key, std::get<std::string>(who), side);
    return Reply{200, Wire::ToJson(out)};
  });
}

Reply LeaderboardService::Me(const std::string& auth, const std::string& board) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    if (auto r = CheckBoard(board)) return *r;
    auto own = storage_.Entry(config_.seasons.BoardKey(board, clock_()), std::get<std::string>(who));
    // A player without a score on this board gets status 200 with a null entry, not a 404, so
    // clients must expect null here.
    return Reply{200, {{"entry", own ? Wire::ToJson(*own) : json()}}};
  });
}

Reply LeaderboardService::Total(const std::string& auth, const std::string& board) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    if (auto r = CheckBoard(board)) return *r;
    // Counts under the current season's key, the same one Top uses for its total.
    return Reply{200, {{"total", storage_.Total(config_.seasons.BoardKey(board, clock_()))}}};
  });
}

Reply LeaderboardService::Function(const std::string& auth, const std::string& name, const std::string& body) {
  return Guard([&]() -> Reply {
    auto who = Authenticate(auth);
    if (auto* r = std::get_if<Reply>(&who)) return *r;
    // One function name is known, and it is tested after the sign-in, so a caller without a
    // session gets 401 whatever the name.
    if (name != Wire::kGetDisplayNames) return Error(404, Wire::kErrNotFound, "there is no such cloud function");
    auto req = RequestReader::ReadDisplayNamesArgs(body);
    if (auto* e = std::get_if<ReadError>(&req)) return FromReadError(*e);
    // This reads data of players other than the caller, so the key is fixed here and not taken
    // from the request; their other keys stay out of reach.
    auto names = storage_.DataOfPlayers(std::get<RequestReader::PlayerIds>(req).ids, Wire::kDisplayNameKey);
    return Reply{200, {{"result", names}}};
  });
}

}  // namespace Dunmarrow::Server
