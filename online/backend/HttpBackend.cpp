/*
 * Turns backend calls into HTTP requests to the leaderboard server and the answers into Wire
 * types. A board, name, data or function call checks its arguments, builds path and body and hands
 * both to Call(), which runs Authed() on the worker and lets a small reader pick the result out of
 * the JSON. Authed() sends through Perform() and renews a refused session once. Such calls need an
 * earlier SignInAnonymously(); without it they fail with NotSignedIn before a request is sent. The
 * session fields are shared with the getters under `mu`, which is released before each request and
 * file read.
 */
#include "online/backend/HttpBackend.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Http.h"
#include "online/backend/CallChecks.h"
#include "online/backend/DeviceCredential.h"

namespace Dunmarrow::Online {

using nlohmann::json;
using Answer = std::variant<json, BackendError>;

namespace {

// 401 and 403 both become Unauthorized, the code on which Authed() signs in again. Statuses not
// listed, 500 or 503 for example, become ServerError.
BackendErrorCode CodeForStatus(long status) {
  switch (status) {
    case 400: return BackendErrorCode::InvalidArgument;
    case 401: case 403: return BackendErrorCode::Unauthorized;
    case 404: return BackendErrorCode::NotFound;
    case 413: return BackendErrorCode::TooLarge;
    case 429: return BackendErrorCode::RateLimited;
    default: return BackendErrorCode::ServerError;
  }
}

// The server's own words, kept short and printable: they may end up in a warning.
std::string ServerMessage(const std::string& body, long status) {
  json j = json::parse(body, nullptr, false);
  std::string msg;
  if (j.is_object() && j.contains("error") && j["error"].is_object() && j["error"].contains("message") &&
      j["error"]["message"].is_string())
    msg = j["error"]["message"].get<std::string>();
  std::string clean;
  for (char c : msg) {
    if (clean.size() >= 200) break;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would count as negative and
    // be blanked like control characters.
    clean.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  }
  if (clean.empty()) clean = "the server answered with status " + std::to_string(status);
  return clean;
}

}  // namespace

// `options` and `cancel` are set in the constructor and then only read; `mu` guards the rest. A
// std::mutex cannot be locked twice by one thread, so no caller may hold `mu` when calling the
// methods below, which lock it themselves.
struct HttpBackend::Core {
  Options options;
  const std::atomic<bool>* cancel = nullptr;
  mutable std::mutex mu;
  bool initialized = false;
  bool signedIn = false;
  std::string credential;
  std::string token;
  std::string playerId;
  std::string playerName;

  // Worker thread from here on.
  std::optional<BackendError> EnsureInitialized() {
    {
      std::lock_guard l(mu);
      if (initialized) return std::nullopt;
    }
    std::string error, note;
    auto c = DeviceCredential::LoadOrCreate(options.dataDir, &error, &note);
    if (!note.empty()) engine::MainThreadQueue::Post([note] { engine::Log::Warning("{}", note); });
    if (!c) return BackendError{BackendErrorCode::Storage, "the device credential could not be read: " + error};
    std::lock_guard l(mu);
    credential = *c;
    initialized = true;
    return std::nullopt;
  }

  // Sends one request and answers either a JSON object or an error, so readers can look up members
  // without testing the outer type. `body` is null for requests without one.
  Answer Perform(const std::string& method, const std::string& path, const json* body, bool authed) {
    engine::Http::Call call;
    call.method = method;
    call.url = options.baseUrl + path;
    call.timeoutSeconds = options.timeoutSeconds;
    call.maxAnswerBytes = Wire::kMaxAnswerBytes;
    call.cancel = cancel;
    call.headers.emplace_back("Accept", "application/json");
    if (body) {
      // error_handler_t::replace puts U+FFFD in place of broken UTF-8, where the default handler
      // would throw.
      call.body = body->dump(-1, ' ', false, json::error_handler_t::replace);
      call.headers.emplace_back("Content-Type", "application/json");
    }
    if (authed) {
      std::lock_guard l(mu);
      // The flag and the token are read under one lock so that they belong together; signed out,
      // the call ends here without touching the network.
      if (!signedIn) return BackendError{BackendErrorCode::NotSignedIn, "not signed in"};
      call.headers.emplace_back("Authorization", "Bearer " + token);
    }
    auto a = engine::Http::Perform(call);
    if (!a.transferred) {
      if (a.cancelled) return BackendError{BackendErrorCode::Cancelled, "the online services were shut down"};
      if (a.timedOut) return BackendError{BackendErrorCode::Timeout, "the leaderboard server did not answer in time"};
      return BackendError{BackendErrorCode::Offline, "the leaderboard server could not be reached: " + a.error};
    }
    if (a.status < 200 || a.status >= 300)
      return BackendError{CodeForStatus(a.status), ServerMessage(a.body, a.status), static_cast<int>(a.status)};
    json j = json::parse(a.body, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      return BackendError{BackendErrorCode::MalformedAnswer, "the leaderboard server's answer is not JSON",
                          static_cast<int>(a.status)};
    return j;
  }

  std::variant<PlayerInfo, BackendError> SignIn() {
    if (auto e = EnsureInitialized()) return *e;
    json body;
    {
      std::lock_guard l(mu);
      body = {{"credential", credential}};
    }
    Answer a = Perform("POST", Wire::kSignInPath, &body, false);
    if (auto* e = std::get_if<BackendError>(&a)) return *e;
    auto& j = std::get<json>(a);
    try {
      // at() throws when "playerId" is missing, while a missing "playerName" just gives an empty
      // name. A wrong type throws in both cases and ends in the catch below.
      PlayerInfo info{j.at("playerId").get<std::string>(), j.value("playerName", std::string())};
      std::string t = j.at("token").get<std::string>();
      if (info.playerId.empty() || t.empty()) throw std::runtime_error("empty sign-in");
      // Token, id, name and flag change under one lock and only after the whole answer was read,
      // so a bad answer leaves them untouched.
      std::lock_guard l(mu);
      token = std::move(t);
      playerId = info.playerId;
      playerName = info.playerName;
      signedIn = true;
      return info;
    } catch (const std::exception&) {
      return BackendError{BackendErrorCode::MalformedAnswer, "the leaderboard server's sign-in answer is incomplete"};
    }
  }

  // A call that needs the session. A refused token means it lapsed: sign in again, then repeat once.
  Answer Authed(const std::string& method, const std::string& path, const json* body) {
    Answer a = Perform(method, path, body, true);
    auto* e = std::get_if<BackendError>(&a);
    if (!e || e->code != BackendErrorCode::Unauthorized) return a;
    {
      std::lock_guard l(mu);
      // Cleared before signing in, so that if the new sign-in fails, IsSignedIn() answers false
      // and a later SignInAnonymously() really asks the server.
      signedIn = false;
      token.clear();
    }
    auto again = SignIn();
    if (auto* se = std::get_if<BackendError>(&again)) return *se;
    // The result of the repeat is final, even when it is Unauthorized again. One call thus costs
    // at most three requests: the call, the sign-in and the repeat.
    return Perform(method, path, body, true);
  }
};

// Perform() joins base address and path as plain text, so trailing slashes are cut here: "base//"
// becomes "base".
HttpBackend::HttpBackend(Options options) : core_(std::make_shared<Core>()) {
  while (!options.baseUrl.empty() && options.baseUrl.back() == '/') options.baseUrl.pop_back();
  core_->options = std::move(options);
  // Perform() passes the worker's stop flag on to the HTTP call, so that a shutdown can end a
  // waiting request.
  core_->cancel = worker_.stopFlag();
}

HttpBackend::~HttpBackend() = default;

std::string HttpBackend::Describe() const { return "the leaderboard server at " + core_->options.baseUrl; }

bool HttpBackend::IsInitialized() const {
  std::lock_guard l(core_->mu);
  return core_->initialized;
}
bool HttpBackend::IsSignedIn() const {
  std::lock_guard l(core_->mu);
  return core_->signedIn;
}
// Does not depend on the sign-in flag: after a lapsed session it still gives the last known id,
// and before the first sign-in an empty text.
std::string HttpBackend::PlayerId() const {
  std::lock_guard l(core_->mu);
  return core_->playerId;
}
std::string HttpBackend::PlayerName() const {
  std::lock_guard l(core_->mu);
  return core_->playerName;
}

// Leaves `signedIn` as it is, so after a sign-in the next call goes out with a random token and,
// once the server refuses it, takes the renewal path in Authed().
void HttpBackend::SpoilSessionForTests() {
  std::lock_guard l(core_->mu);
  core_->token = DeviceCredential::RandomHex(32);
}

Task<Nothing> HttpBackend::Initialize() {
  return RunOnWorker<Nothing>(worker_, [core = core_]() -> std::variant<Nothing, BackendError> {
    if (auto e = core->EnsureInitialized()) return *e;
    return Nothing{};
  });
}

Task<PlayerInfo> HttpBackend::SignInAnonymously() {
  return RunOnWorker<PlayerInfo>(worker_, [core = core_]() -> std::variant<PlayerInfo, BackendError> {
    {
      std::lock_guard l(core->mu);
      // An existing session is reused without a request, even if the server has let it lapse; the
      // next authenticated call finds that out.
      if (core->signedIn) return PlayerInfo{core->playerId, core->playerName};
    }
    return core->SignIn();
  });
}

namespace {

// Runs one authenticated call on the worker and reads its answer with `read`, which may throw
// on a malformed answer.
template <typename T, typename Read>
Task<T> Call(engine::WorkerThread& worker, std::shared_ptr<HttpBackend::Core> core, std::string method,
             std::string path, std::optional<json> body, Read read) {
  // Everything is captured by value because the job may run after this function has returned. The
  // body pointer below aims into the job's own copy.
  return RunOnWorker<T>(worker, [core, method, path, body, read]() -> std::variant<T, BackendError> {
    Answer a = core->Authed(method, path, body ? &*body : nullptr);
    if (auto* e = std::get_if<BackendError>(&a)) return *e;
    try {
      // at() and get() in a reader throw on missing members and wrong types, which becomes
      // MalformedAnswer instead of leaving the job as an exception.
      return read(std::get<json>(a));
    } catch (const std::exception&) {
      return BackendError{BackendErrorCode::MalformedAnswer, "the leaderboard server's answer could not be read", 200};
    }
  });
}

}  // namespace

Task<Wire::LeaderboardEntry> HttpBackend::AddPlayerScore(const std::string& boardId, double score,
                                                        const Wire::ScoreMetadata& metadata) {
  if (auto e = CallChecks::Board(boardId)) return Task<Wire::LeaderboardEntry>::FromError(*e);
  if (auto e = CallChecks::Score(score, metadata)) return Task<Wire::LeaderboardEntry>::FromError(*e);
  json body{{"score", score}, {"metadata", Wire::MetadataText(metadata)}};
  return Call<Wire::LeaderboardEntry>(worker_, core_, "POST", Wire::BoardPath(boardId, "scores"), body,
                                      [](const json& j) { return Wire::EntryFromJson(j.at("entry")); });
}

Task<Wire::ScorePage> HttpBackend::GetScores(const std::string& boardId, int limit) {
  if (auto e = CallChecks::Board(boardId)) return Task<Wire::ScorePage>::FromError(*e);
  if (auto e = CallChecks::Limit(limit, Wire::kMaxPageLimit, "page limit")) return Task<Wire::ScorePage>::FromError(*e);
  return Call<Wire::ScorePage>(worker_, core_, "GET", Wire::BoardPath(boardId, "top") + "?limit=" + std::to_string(limit),
                               std::nullopt, [](const json& j) { return Wire::PageFromJson(j); });
}

Task<Wire::PlayerRange> HttpBackend::GetPlayerRange(const std::string& boardId, int rangeLimit) {
  if (auto e = CallChecks::Board(boardId)) return Task<Wire::PlayerRange>::FromError(*e);
  if (auto e = CallChecks::Limit(rangeLimit, Wire::kMaxRangeLimit, "range limit"))
    return Task<Wire::PlayerRange>::FromError(*e);
  return Call<Wire::PlayerRange>(worker_, core_, "GET",
                                 Wire::BoardPath(boardId, "around") + "?range=" + std::to_string(rangeLimit),
                                 std::nullopt, [](const json& j) { return Wire::RangeFromJson(j); });
}

Task<std::optional<Wire::LeaderboardEntry>> HttpBackend::GetPlayerScore(const std::string& boardId) {
  using R = std::optional<Wire::LeaderboardEntry>;
  if (auto e = CallChecks::Board(boardId)) return Task<R>::FromError(*e);
  return Call<R>(worker_, core_, "GET", Wire::BoardPath(boardId, "me"), std::nullopt, [](const json& j) -> R {
    // A missing or null "entry" means that the player has no score on this board, which is a
    // result and not an error.
    if (!j.contains("entry") || j["entry"].is_null()) return std::nullopt;
    return Wire::EntryFromJson(j["entry"]);
  });
}

Task<int64_t> HttpBackend::GetTotal(const std::string& boardId) {
  if (auto e = CallChecks::Board(boardId)) return Task<int64_t>::FromError(*e);
  return Call<int64_t>(worker_, core_, "GET", Wire::BoardPath(boardId, "total"), std::nullopt,
                       [](const json& j) { return j.at("total").get<int64_t>(); });
}

Task<std::string> HttpBackend::UpdatePlayerName(const std::string& name) {
  if (auto e = CallChecks::Name(name)) return Task<std::string>::FromError(*e);
  // The reader needs Core to remember the name the server stored, which can differ from the one
  // asked for. It runs after Authed() has released `mu`, so it can take the lock itself.
  auto core = core_;
  return Call<std::string>(worker_, core_, "POST", Wire::kPlayerNamePath, json{{"name", name}}, [core](const json& j) {
    std::string stored = j.at("playerName").get<std::string>();
    std::lock_guard l(core->mu);
    core->playerName = stored;
    return stored;
  });
}

Task<std::map<std::string, std::string>> HttpBackend::LoadPlayerData(const std::vector<std::string>& keys) {
  using R = std::map<std::string, std::string>;
  if (auto e = CallChecks::Keys(keys)) return Task<R>::FromError(*e);
  return Call<R>(worker_, core_, "POST", Wire::kPlayerDataLoadPath, json{{"keys", keys}}, [](const json& j) {
    R out;
    // A value that is not text throws and fails the whole call; the embedded backend skips such a
    // key instead.
    for (auto& [k, v] : j.at("data").items()) out[k] = v.get<std::string>();
    return out;
  });
}

Task<Nothing> HttpBackend::SavePlayerData(const std::map<std::string, std::string>& data) {
  if (auto e = CallChecks::Data(data)) return Task<Nothing>::FromError(*e);
  // The content is ignored, but Perform() still requires a JSON object as the answer.
  return Call<Nothing>(worker_, core_, "POST", Wire::kPlayerDataSavePath, json{{"data", data}},
                       [](const json&) { return Nothing{}; });
}

Task<nlohmann::json> HttpBackend::CallFunction(const std::string& name, const nlohmann::json& args) {
  if (auto e = CallChecks::Function(name, args)) return Task<json>::FromError(*e);
  return Call<json>(worker_, core_, "POST", std::string(Wire::kFunctionsPrefix) + name, args, [](const json& j) {
    json r = j.at("result");
    if (!r.is_object()) throw std::runtime_error("not a map");
    // Checked here so that callers may read each value as text without testing it.
    for (auto& [k, v] : r.items())
      if (!v.is_string()) throw std::runtime_error("not a text");
    return r;
  });
}

}  // namespace Dunmarrow::Online
