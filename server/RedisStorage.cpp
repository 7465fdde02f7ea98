/*
 * Keeps players, sessions, cloud data, request counters and boards in Redis through hiredis. The
 * storage methods lease a pooled connection, send argument vectors through Command or Pipeline,
 * and turn the replies into plain values or Wire entries; a lost connection or an error reply
 * surfaces as StorageError. A board is two keys that must agree: a sorted set that orders the
 * members, and a hash that tells which member and metadata belong to a player. Submitting a score
 * and reading around a player use scripts to touch both in one step, while names come from the
 * players' own keys in a later round trip.
 */
#include "server/RedisStorage.h"

#include <hiredis.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace Dunmarrow::Server {

using nlohmann::json;

namespace {

struct ReplyFree {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// KEYS are the board's sorted set and entry hash; ARGV is player id, score, new member and new
// entry. A stored score that is equal or higher wins, so repeating a score keeps its earlier time
// and metadata. Otherwise the old member must go first: its text contains the time, so ZADD would
// add a second member for the player instead of updating the first. Both outcomes return member,
// score, entry and zero-based rank.
const char* kSubmitScript = R"(
local cur = redis.call('HGET', KEYS[2], ARGV[1])
if cur then
  local old = cjson.decode(cur)
  local s = redis.call('ZSCORE', KEYS[1], old.k)
  if s and tonumber(s) >= tonumber(ARGV[2]) then
    return {old.k, s, cur, redis.call('ZREVRANK', KEYS[1], old.k)}
  end
  redis.call('ZREM', KEYS[1], old.k)
end
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[4])
return {ARGV[3], ARGV[2], ARGV[4], redis.call('ZREVRANK', KEYS[1], ARGV[3])}
)";

// The whole read in one round trip: the player's rank, the entries around it, their metadata
// and the board's size. Names live under the players' own keys and follow in one pipeline.
const char* kAroundScript = R"(
local side = tonumber(ARGV[2])
local from, to = 0, side - 1
local cur = redis.call('HGET', KEYS[2], ARGV[1])
if cur then
  local r = redis.call('ZREVRANK', KEYS[1], cjson.decode(cur).k)
  if r then
    from = math.max(0, r - side)
    to = r + side
  end
end
local items = redis.call('ZREVRANGE', KEYS[1], from, to, 'WITHSCORES')
local ids = {}
for i = 1, #items, 2 do ids[#ids + 1] = string.match(items[i], ':(.*)$') end
local metas = {}
if #ids > 0 then metas = redis.call('HMGET', KEYS[2], unpack(ids)) end
return {from, redis.call('ZCARD', KEYS[1]), items, metas}
)";

// ARGV[1] is the key limit and field/value pairs follow from ARGV[2]. New fields are counted
// before anything is written, so a save over the limit changes nothing. With 98 fields stored and
// a limit of 100, two new fields plus any overwrites pass, while three new ones make 101 and
// return 0.
const char* kSaveDataScript = R"(
local new = 0
for i = 2, #ARGV, 2 do
  if redis.call('HEXISTS', KEYS[1], ARGV[i]) == 0 then new = new + 1 end
end
if redis.call('HLEN', KEYS[1]) + new > tonumber(ARGV[1]) then return 0 end
for i = 2, #ARGV, 2 do redis.call('HSET', KEYS[1], ARGV[i], ARGV[i + 1]) end
return 1
)";

// Seventeen significant digits bring a double back unchanged, so the score Redis compares and
// returns is the one submitted.
std::string ScoreText(double s) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", s);
  return b;
}

// Ties go to whoever reached the score first: the later the time, the smaller the member, and
// the board reads members of equal score in descending order.
std::string Member(int64_t nowMs, const std::string& playerId) {
  char b[24];
  // The clamp keeps the result between 0 and 9999999999999, so it fills exactly 13 digits and text
  // order equals number order. A time of 1700000000000 gives 8299999999999 and one millisecond
  // later gives 8299999999998, which ranks behind it at the same score.
  const int64_t inverted = 9999999999999LL - (nowMs < 0 ? 0 : nowMs > 9999999999999LL ? 9999999999999LL : nowMs);
  std::snprintf(b, sizeof b, "%013lld", static_cast<long long>(inverted));
  return std::string(b) + ":" + playerId;
}

// Cuts at the first colon, which follows the digits written by Member, so a player id may itself
// contain colons. kAroundScript makes the same cut in Lua, so a change to Member's format affects
// both.
std::string PlayerOfMember(const std::string& m) {
  auto p = m.find(':');
  return p == std::string::npos ? m : m.substr(p + 1);
}

// Nil and array replies become an empty string, which is how a player without a name gets an empty
// one. Callers that must tell missing from empty look at the reply type first.
std::string Str(const redisReply* r) {
  if (!r) return {};
  if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) return std::string(r->str, r->len);
  if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
  return {};
}

}  // namespace

// Check drops the context when no reply arrives, and the next Command or Pipeline opens a new one
// through Connect. Host and port have to be set before the first Connect.
struct RedisStorage::Connection {
  std::string host;
  int port = 0;
  redisContext* ctx = nullptr;
  ~Connection() {
    if (ctx) redisFree(ctx);
  }
  void Connect() {
    if (ctx && !ctx->err) return;
    if (ctx) redisFree(ctx);
    timeval tv{2, 0};
    ctx = redisConnectWithTimeout(host.c_str(), port, tv);
    if (!ctx || ctx->err) {
      std::string why = ctx ? ctx->errstr : "out of memory";
      if (ctx) redisFree(ctx);
      ctx = nullptr;
      throw StorageError("Redis at " + host + ":" + std::to_string(port) + " cannot be reached: " + why);
    }
    timeval rw{5, 0};
    redisSetTimeout(ctx, rw);
  }
  // Fills the pointer and length arrays without copying, so args must outlive the call that uses
  // them. Explicit lengths let values hold spaces, quotes or zero bytes.
  static void Argv(const std::vector<std::string>& args, std::vector<const char*>& p, std::vector<size_t>& n) {
    p.clear();
    n.clear();
    for (auto& a : args) {
      p.push_back(a.data());
      n.push_back(a.size());
    }
  }
  Reply Command(const std::vector<std::string>& args) {
    Connect();
    std::vector<const char*> p;
    std::vector<size_t> n;
    Argv(args, p, n);
    Reply r(static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(args.size()), p.data(), n.data())));
    Check(r.get());
    return r;
  }
  void Append(const std::vector<std::string>& args) {
    std::vector<const char*> p;
    std::vector<size_t> n;
    Argv(args, p, n);
    if (redisAppendCommandArgv(ctx, static_cast<int>(args.size()), p.data(), n.data()) != REDIS_OK)
      throw StorageError("Redis: the command could not be queued");
  }
  Reply Next() {
    void* out = nullptr;
    if (redisGetReply(ctx, &out) != REDIS_OK) Check(nullptr);
    Reply r(static_cast<redisReply*>(out));
    Check(r.get());
    return r;
  }
  // Many commands, one round trip.
  std::vector<Reply> Pipeline(const std::vector<std::vector<std::string>>& commands) {
    Connect();
    for (auto& c : commands) Append(c);
    std::vector<Reply> out;
    // Redis answers in the order of the commands, so out[i] belongs to commands[i]; callers rely
    // on that index.
    for (size_t i = 0; i < commands.size(); ++i) out.push_back(Next());
    return out;
  }
  void Check(const redisReply* r) {
    if (!r) {
      std::string why = ctx && ctx->err ? ctx->errstr : "no answer";
      if (ctx) {
        redisFree(ctx);
        ctx = nullptr;
      }
      throw StorageError("Redis: " + why);
    }
    if (r->type == REDIS_REPLY_ERROR) throw StorageError("Redis: " + std::string(r->str, r->len));
  }
};

RedisStorage::RedisStorage(std::string host, int port, int connections, std::string prefix)
    : host_(std::move(host)), port_(port), prefix_(std::move(prefix)) {
  // At least one connection is opened, even for a count of zero or less. All are opened here, so
  // an unreachable Redis makes construction throw instead of the first request.
  if (connections < 1) connections = 1;
  for (int i = 0; i < connections; ++i) {
    auto c = std::make_unique<Connection>();
    c->host = host_;
    c->port = port_;
    c->Connect();
    pool_.Add(std::move(c));
  }
  Lease c(pool_);
  if (Str(c->Command({"PING"}).get()) != "PONG") throw StorageError("Redis did not answer PING");
}

RedisStorage::~RedisStorage() = default;

std::string RedisStorage::Describe() const { return "Redis at " + host_ + ":" + std::to_string(port_); }

namespace {
// Holds a reference to the prefix, so an instance must not outlive that string. Redis Cluster
// hashes only the text inside the first braces: with prefix "dm:", board "daily" gives
// dm:lb:{b:daily}:z and dm:lb:{b:daily}:e, one slot for both, which the two-key scripts require.
struct Keys {
  const std::string& p;
  std::string Zset(const std::string& b) const { return p + "lb:{b:" + b + "}:z"; }
  std::string Entries(const std::string& b) const { return p + "lb:{b:" + b + "}:e"; }
  std::string Player(const std::string& id) const { return p + "pl:{p:" + id + "}"; }
  std::string Data(const std::string& id) const { return p + "pd:{p:" + id + "}"; }
  std::string Credential(const std::string& h) const { return p + "cr:{c:" + h + "}"; }
  std::string Session(const std::string& h) const { return p + "se:{s:" + h + "}"; }
  std::string Rate(const std::string& k, int64_t w) const { return p + "rl:{r:" + k + "}:" + std::to_string(w); }
};
}  // namespace

std::optional<std::string> RedisStorage::PlayerByCredential(const std::string& credentialHash) {
  Lease c(pool_);
  auto r = c->Command({"GET", Keys{prefix_}.Credential(credentialHash)});
  if (r->type != REDIS_REPLY_STRING) return std::nullopt;
  return Str(r.get());
}

std::string RedisStorage::CreatePlayer(const std::string& credentialHash, const std::string& playerId, int64_t nowMs) {
  Keys k{prefix_};
  Lease c(pool_);
  // NX lets one of several simultaneous sign-ins with the same credential win. The others get nil,
  // read the winner's id below and return that, so the result can differ from the playerId passed
  // in.
  auto set = c->Command({"SET", k.Credential(credentialHash), playerId, "NX"});
  if (set->type == REDIS_REPLY_STATUS) {
    c->Command({"HSET", k.Player(playerId), "name", "", "created", std::to_string(nowMs)});
    return playerId;
  }
  auto r = c->Command({"GET", k.Credential(credentialHash)});
  if (r->type != REDIS_REPLY_STRING) throw StorageError("the new player could not be stored");
  return Str(r.get());
}

void RedisStorage::StoreSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAtMs,
                                int64_t nowMs) {
  const int64_t ttl = expiresAtMs - nowMs;
  // Redis refuses a PX of zero or less, and such a session has already expired, so nothing is
  // stored. For player p1, an expiry of 10000 at time 4000 is stored as 10000|p1 with a PX of
  // 6000.
  if (ttl <= 0) return;
  Lease c(pool_);
  // The expiry travels in the value too, so the server's clock decides, as on SQLite.
  c->Command({"SET", Keys{prefix_}.Session(tokenHash), std::to_string(expiresAtMs) + "|" + playerId, "PX",
              std::to_string(ttl)});
}

std::optional<std::string> RedisStorage::PlayerBySession(const std::string& tokenHash, int64_t nowMs) {
  Lease c(pool_);
  auto r = c->Command({"GET", Keys{prefix_}.Session(tokenHash)});
  if (r->type != REDIS_REPLY_STRING) return std::nullopt;
  const std::string v = Str(r.get());
  const auto bar = v.find('|');
  if (bar == std::string::npos || bar == 0 || bar > 19) return std::nullopt;
  // The expiry moment itself is already too late: 5000|p1 yields p1 at 4999 and nothing at 5000.
  if (std::stoll(v.substr(0, bar)) <= nowMs) return std::nullopt;
  return v.substr(bar + 1);
}

std::string RedisStorage::PlayerName(const std::string& playerId) {
  Lease c(pool_);
  return Str(c->Command({"HGET", Keys{prefix_}.Player(playerId), "name"}).get());
}

void RedisStorage::SetPlayerName(const std::string& playerId, const std::string& name) {
  Lease c(pool_);
  c->Command({"HSET", Keys{prefix_}.Player(playerId), "name", name});
}

std::map<std::string, std::string> RedisStorage::LoadData(const std::string& playerId,
                                                          const std::vector<std::string>& keys) {
  std::map<std::string, std::string> out;
  if (keys.empty()) return out;
  std::vector<std::string> cmd{"HMGET", Keys{prefix_}.Data(playerId)};
  cmd.insert(cmd.end(), keys.begin(), keys.end());
  Lease c(pool_);
  auto r = c->Command(cmd);
  // HMGET returns one element per requested key in the same order, nil where none is stored;
  // missing keys are left out of the map.
  for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements && i < keys.size(); ++i)
    if (r->element[i]->type == REDIS_REPLY_STRING) out[keys[i]] = Str(r->element[i]);
  return out;
}

bool RedisStorage::SaveData(const std::string& playerId, const std::map<std::string, std::string>& data,
                            size_t maxKeys) {
  std::vector<std::string> cmd{"EVAL", kSaveDataScript, "1", Keys{prefix_}.Data(playerId), std::to_string(maxKeys)};
  for (auto& [k, v] : data) {
    cmd.push_back(k);
    cmd.push_back(v);
  }
  Lease c(pool_);
  return c->Command(cmd)->integer == 1;
}

std::map<std::string, std::string> RedisStorage::DataOfPlayers(const std::vector<std::string>& playerIds,
                                                               const std::string& key) {
  std::map<std::string, std::string> out;
  if (playerIds.empty()) return out;
  std::vector<std::vector<std::string>> cmds;
  // The players' keys can lie in different cluster slots, so each gets its own HGET, and the
  // pipeline still makes it one round trip.
  for (auto& id : playerIds) cmds.push_back({"HGET", Keys{prefix_}.Data(id), key});
  Lease c(pool_);
  auto replies = c->Pipeline(cmds);
  for (size_t i = 0; i < replies.size(); ++i)
    if (replies[i]->type == REDIS_REPLY_STRING) out[playerIds[i]] = Str(replies[i].get());
  return out;
}

// Returns the entry that stands after the call, which is the older one, with its own score and
// metadata, when the new score did not beat it. The name lies under another hash tag, so it is
// fetched outside the script.
Wire::LeaderboardEntry RedisStorage::SubmitScore(const std::string& board, const std::string& playerId, double score,
                                                 const std::string& metadata, int64_t nowMs) {
  Keys k{prefix_};
  const std::string member = Member(nowMs, playerId);
  const std::string entry = json{{"k", member}, {"m", metadata}}.dump();
  Lease c(pool_);
  auto r = c->Command({"EVAL", kSubmitScript, "2", k.Zset(board), k.Entries(board), playerId, ScoreText(score), member, entry});
  if (r->type != REDIS_REPLY_ARRAY || r->elements != 4) throw StorageError("Redis: unexpected answer to a score");
  Wire::LeaderboardEntry e;
  e.playerId = playerId;
  e.score = std::stod(Str(r->element[1]));
  // Parsing with exceptions off turns damaged text into a value that is not an object, and the
  // entry then has no metadata.
  json stored = json::parse(Str(r->element[2]), nullptr, false);
  if (stored.is_object() && stored.contains("m") && stored["m"].is_string() && !stored["m"].get<std::string>().empty())
    e.metadata = stored["m"].get<std::string>();
  e.rank = r->element[3]->integer;
  e.playerName = Str(c->Command({"HGET", k.Player(playerId), "name"}).get());
  return e;
}

std::vector<Wire::LeaderboardEntry> RedisStorage::Range(const std::string& board, int64_t fromRank, int count) {
  std::vector<Wire::LeaderboardEntry> out;
  if (count <= 0 || fromRank < 0) return out;
  Keys k{prefix_};
  Lease c(pool_);
  // ZREVRANGE includes its end, so rank 20 with count 10 asks for 20 to 29.
  auto r = c->Command({"ZREVRANGE", k.Zset(board), std::to_string(fromRank), std::to_string(fromRank + count - 1),
                       "WITHSCORES"});
  if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) return out;
  std::vector<std::string> ids;
  for (size_t i = 0; i + 1 < r->elements; i += 2) {
    Wire::LeaderboardEntry e;
    e.playerId = PlayerOfMember(Str(r->element[i]));
    e.score = std::stod(Str(r->element[i + 1]));
    e.rank = fromRank + static_cast<int64_t>(i / 2);
    ids.push_back(e.playerId);
    out.push_back(std::move(e));
  }
  std::vector<std::vector<std::string>> cmds;
  std::vector<std::string> hmget{"HMGET", k.Entries(board)};
  hmget.insert(hmget.end(), ids.begin(), ids.end());
  cmds.push_back(std::move(hmget));
  for (auto& id : ids) cmds.push_back({"HGET", k.Player(id), "name"});
  auto replies = c->Pipeline(cmds);
  for (size_t i = 0; i < out.size(); ++i) {
    // replies[0] holds all the metadata in the order of ids; the names start at replies[1], hence
    // i + 1 below.
    auto* m = replies[0]->type == REDIS_REPLY_ARRAY && i < replies[0]->elements ? replies[0]->element[i] : nullptr;
    if (m && m->type == REDIS_REPLY_STRING) {
      json stored = json::parse(Str(m), nullptr, false);
      if (stored.is_object() && stored.contains("m") && stored["m"].is_string() && !stored["m"].get<std::string>().empty())
        out[i].metadata = stored["m"].get<std::string>();
    }
    out[i].playerName = Str(replies[i + 1].get());
  }
  return out;
}

std::optional<Wire::LeaderboardEntry> RedisStorage::Entry(const std::string& board, const std::string& playerId) {
  Keys k{prefix_};
  Lease c(pool_);
  // The hash names the member and the sorted set ranks it, in two round trips. If a better score
  // arrives between them, the script has removed that member, so ZREVRANK is nil and the hash is
  // read again. Three misses throw, because an empty result would claim the player has no entry.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto stored = c->Command({"HGET", k.Entries(board), playerId});
    if (stored->type != REDIS_REPLY_STRING) return std::nullopt;
    json j = json::parse(Str(stored.get()), nullptr, false);
    if (!j.is_object() || !j.contains("k") || !j["k"].is_string()) return std::nullopt;
    const std::string member = j["k"].get<std::string>();
    auto replies = c->Pipeline({{"ZREVRANK", k.Zset(board), member},
                                {"ZSCORE", k.Zset(board), member},
                                {"HGET", k.Player(playerId), "name"}});
    if (replies[0]->type != REDIS_REPLY_INTEGER) continue;  // replaced by a better score meanwhile
    Wire::LeaderboardEntry e;
    e.playerId = playerId;
    e.rank = replies[0]->integer;
    e.score = std::stod(Str(replies[1].get()));
    if (j.contains("m") && j["m"].is_string() && !j["m"].get<std::string>().empty()) e.metadata = j["m"].get<std::string>();
    e.playerName = Str(replies[2].get());
    return e;
  }
  throw StorageError("the entry changed while it was read");
}

// The script centres the range on the player's rank: side 3 at rank 10 reads ranks 7 to 13, and at
// rank 1 the start is held at 0, giving 0 to 4. A player not on the board gets the top instead,
// ranks 0 to 4 for side 5.
Wire::PlayerRange RedisStorage::Around(const std::string& board, const std::string& playerId, int side) {
  Keys k{prefix_};
  Lease c(pool_);
  auto r = c->Command({"EVAL", kAroundScript, "2", k.Zset(board), k.Entries(board), playerId, std::to_string(side)});
  if (r->type != REDIS_REPLY_ARRAY || r->elements != 4 || r->element[2]->type != REDIS_REPLY_ARRAY)
    throw StorageError("Redis: unexpected answer to a range read");
  Wire::PlayerRange out;
  const int64_t from = r->element[0]->integer;
  out.total = r->element[1]->integer;
  auto* items = r->element[2];
  auto* metas = r->element[3];
  std::vector<std::vector<std::string>> names;
  for (size_t i = 0; i + 1 < items->elements; i += 2) {
    Wire::LeaderboardEntry e;
    e.playerId = PlayerOfMember(Str(items->element[i]));
    e.score = std::stod(Str(items->element[i + 1]));
    // The script returns its start after holding it at 0, so counting up from it stays right near
    // the top: from 7, i = 6 gives rank 10.
    e.rank = from + static_cast<int64_t>(i / 2);
    auto* m = metas->type == REDIS_REPLY_ARRAY && i / 2 < metas->elements ? metas->element[i / 2] : nullptr;
    if (m && m->type == REDIS_REPLY_STRING) {
      json stored = json::parse(Str(m), nullptr, false);
      if (stored.is_object() && stored.contains("m") && stored["m"].is_string() && !stored["m"].get<std::string>().empty())
        e.metadata = stored["m"].get<std::string>();
    }
    names.push_back({"HGET", k.Player(e.playerId), "name"});
    out.entries.push_back(std::move(e));
  }
  if (!names.empty()) {
    auto replies = c->Pipeline(names);
    for (size_t i = 0; i < out.entries.size(); ++i) out.entries[i].playerName = Str(replies[i].get());
  }
  return out;
}

int64_t RedisStorage::Total(const std::string& board) {
  Lease c(pool_);
  return c->Command({"ZCARD", Keys{prefix_}.Zset(board)})->integer;
}

bool RedisStorage::CountRequest(const std::string& key, int64_t windowStartMs, int64_t windowMs, int limit) {
  const std::string rk = Keys{prefix_}.Rate(key, windowStartMs);
  Lease c(pool_);
  // INCR creates the counter at 1, and the doubled expiry keeps it alive past the end of its
  // window. With a limit of 60 the 60th request passes and the 61st does not; refused requests are
  // counted too.
  auto replies = c->Pipeline({{"INCR", rk}, {"PEXPIRE", rk, std::to_string(windowMs * 2)}});
  return replies[0]->integer <= limit;
}

void RedisStorage::Clear() {
  Lease c(pool_);
  std::string cursor = "0";
  do {
    auto r = c->Command({"SCAN", cursor, "MATCH", prefix_ + "*", "COUNT", "1000"});
    cursor = Str(r->element[0]);
    auto* keys = r->element[1];
    // SCAN may return an empty page before it is finished, so only the cursor "0" ends the loop;
    // continue in a do-while still tests that condition.
    if (keys->elements == 0) continue;
    std::vector<std::vector<std::string>> dels;
    for (size_t i = 0; i < keys->elements; ++i) dels.push_back({"UNLINK", Str(keys->element[i])});
    c->Pipeline(dels);
  } while (cursor != "0");
}

void RedisStorage::FillBoardForBenchmark(const std::string& board, int64_t count, int64_t nowMs) {
  Keys k{prefix_};
  Lease c(pool_);
  const int64_t batch = 1000;
  // Batches of 1000 players bound the size of one pipeline; the last batch may be smaller.
  for (int64_t start = 0; start < count; start += batch) {
    std::vector<std::string> zadd{"ZADD", k.Zset(board)};
    std::vector<std::string> hset{"HSET", k.Entries(board)};
    std::vector<std::vector<std::string>> names;
    for (int64_t i = start; i < std::min(count, start + batch); ++i) {
      char id[32];
      std::snprintf(id, sizeof id, "bench%010lld", static_cast<long long>(i));
      const std::string member = Member(nowMs + i, id);
      // Repeatable scores spread over 0 to 1000002: i = 1 gives 7919 and i = 200 gives 1583800 -
      // 1000003 = 583797.
      zadd.push_back(ScoreText(static_cast<double>((i * 7919) % 1000003)));
      zadd.push_back(member);
      hset.push_back(id);
      hset.push_back(json{{"k", member}, {"m", ""}}.dump());
      names.push_back({"HSET", k.Player(id), "name", std::string("Bench#") + std::to_string(1000 + i % 9000)});
    }
    names.push_back(zadd);
    names.push_back(hset);
    c->Pipeline(names);
  }
}

}  // namespace Dunmarrow::Server
