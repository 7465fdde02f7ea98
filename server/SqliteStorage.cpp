/*
 * Runs storage calls as prepared SQL on pooled SQLite connections. A method leases a connection,
 * builds a Stmt on it, binds values, steps and reads the columns. Leaving the scope resets the
 * statement before the connection goes back, so a Stmt must be declared after its Lease. A failed
 * open, prepare or step reaches the caller as StorageError. Board order is written out in the
 * scores_rank index, in kRankSql and in Range; change them together, or ranks and listings
 * disagree.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace Dunmarrow::Server {

namespace {

// Runs at each start, so every statement has to accept a database that already holds the tables.
// IF NOT EXISTS also means that a column added here does not reach an existing file.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY, credential_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
  token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS player_data(
  player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(player_id, key));
CREATE TABLE IF NOT EXISTS scores(
  board TEXT NOT NULL, player_id TEXT NOT NULL, score REAL NOT NULL, reached_at INTEGER NOT NULL,
  metadata TEXT NOT NULL DEFAULT '', PRIMARY KEY(board, player_id));
CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, reached_at ASC, player_id DESC);
CREATE TABLE IF NOT EXISTS rate_limits(
  key TEXT PRIMARY KEY, window_start INTEGER NOT NULL, count INTEGER NOT NULL);
)";

}  // namespace

struct SqliteStorage::Connection {
  sqlite3* db = nullptr;
  // Only string literals or constants may be used as keys: they keep their address for the whole
  // run, while a temporary buffer could reuse an address and fetch the wrong statement.
  std::map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL literal's address
  ~Connection() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (auto& [k, s] : statements) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }
  [[noreturn]] void Fail(const char* what) const {
    throw StorageError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
  }
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "unknown";
      sqlite3_free(err);
      throw StorageError("sqlite: " + m);
    }
  }
};

namespace {

// One prepared statement, reset when the scope ends. Values go in only through the bind calls.
class Stmt {
 public:
  // Prepares the SQL on first use by this connection and takes it from the cache later. Two live
  // Stmt objects with the same SQL on one connection could share a handle and disturb each other,
  // so keep their scopes apart.
  Stmt(SqliteStorage::Connection& c, const char* sql) : c_(c) {
    auto it = c.statements.find(sql);
    if (it == c.statements.end()) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) c.Fail("prepare");
      it = c.statements.emplace(sql, s).first;
    }
    s_ = it->second;
  }
  // The reset ends the statement's hold on the database, and clearing the bindings keeps one
  // request's values out of the next use of the cached statement.
  ~Stmt() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Stmt& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Step.
    // Parameters count from 1, result columns from 0.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& Bind(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Fail throws and is marked noreturn, so this path needs no return value. Constraint
    // violations and a lock that outlasts the busy timeout end here too.
    c_.Fail("step");
  }
  std::string Text(int col) const {
    // NULL becomes "", which is what a LEFT JOIN without a matching player gives for the name. The
    // byte length is asked after the text, since fetching the text may convert the value.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  double Real(int col) const { return sqlite3_column_double(s_, col); }
  int Changes() const { return sqlite3_changes(c_.db); }

 private:
  SqliteStorage::Connection& c_;
  sqlite3_stmt* s_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class WriteTransaction {
 public:
  // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be changed
  // by another writer before the commit.
  explicit WriteTransaction(SqliteStorage::Connection& c) : c_(c) { Stmt(c, "BEGIN IMMEDIATE").Step(); }
  void Commit() {
    Stmt(c_, "COMMIT").Step();
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
  }
  ~WriteTransaction() {
    // Uses sqlite3_exec and ignores its result, because Step could throw, and a throw from a
    // destructor ends the process.
    if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

 private:
  SqliteStorage::Connection& c_;
  bool done_ = false;
};

// The LEFT JOIN keeps a score whose player row is missing, instead of dropping it from the board.
const char* kEntrySql =
    "SELECT s.score, s.reached_at, s.metadata, p.name FROM scores s LEFT JOIN players p ON p.id = s.player_id "
    "WHERE s.board = ?1 AND s.player_id = ?2";
// Counts the entries ahead of the given one, so ranks start at 0. With scores 90, 80 and 80, the
// later of the two 80s has two entries ahead and gets rank 2.
const char* kRankSql =
    "SELECT COUNT(*) FROM scores WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND (reached_at < ?3 OR "
    "(reached_at = ?3 AND player_id > ?4))))";

}  // namespace

SqliteStorage::SqliteStorage(std::string path, int connections) : path_(std::move(path)) {
  if (connections < 1) connections = 1;
  for (int i = 0; i < connections; ++i) {
    auto c = std::make_unique<Connection>();
    // NOMUTEX turns off SQLite's own locking of the connection, so one must never be used by two
    // threads at once; the leases have to ensure that.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite normally hands back a handle even when the open fails, so Fail can read its message
    // and the destructor of c closes it.
    if (sqlite3_open_v2(path_.c_str(), &c->db, flags, nullptr) != SQLITE_OK) c->Fail("cannot open the database");
    sqlite3_busy_timeout(c->db, 5000);
    // WAL mode is kept in the file and the tables are shared, so one connection sets them up. The
    // synchronous setting belongs to a connection and is repeated for each.
    if (i == 0) {
      c->Exec("PRAGMA journal_mode=WAL");
      c->Exec(kSchema);
    }
    c->Exec("PRAGMA synchronous=NORMAL");
    pool_.Add(std::move(c));
  }
}

SqliteStorage::~SqliteStorage() = default;

std::string SqliteStorage::Describe() const { return "SQLite file " + path_; }

std::optional<std::string> SqliteStorage::PlayerByCredential(const std::string& credentialHash) {
  Lease c(pool_);
  Stmt s(*c, "SELECT id FROM players WHERE credential_hash = ?1");
  s.Bind(1, credentialHash);
  if (s.Step()) return s.Text(0);
  return std::nullopt;
}

// When two requests bring the same credential, one insert wins, the other does nothing, and both
// read back the winner's id. That id may differ from playerId.
std::string SqliteStorage::CreatePlayer(const std::string& credentialHash, const std::string& playerId, int64_t nowMs) {
  Lease c(pool_);
  {
    Stmt s(*c, "INSERT INTO players(id, credential_hash, created_at) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING");
    s.Bind(1, playerId).Bind(2, credentialHash).Bind(3, nowMs).Step();
  }
  Stmt s(*c, "SELECT id FROM players WHERE credential_hash = ?1");
  s.Bind(1, credentialHash);
  // No row here means that the insert was skipped for another reason: playerId already belongs to
  // a different credential.
  if (!s.Step()) throw StorageError("the new player could not be stored");
  return s.Text(0);
}

void SqliteStorage::StoreSession(const std::string& tokenHash, const std::string& playerId, int64_t expiresAtMs,
                                 int64_t nowMs) {
  Lease c(pool_);
  // Each sign-in clears out expired sessions, so the table needs no separate cleanup. The bound
  // matches PlayerBySession: a session that expires at 1000 is already over when nowMs is 1000.
  Stmt(*c, "DELETE FROM sessions WHERE expires_at <= ?1").Bind(1, nowMs).Step();
  Stmt(*c, "INSERT OR REPLACE INTO sessions(token_hash, player_id, expires_at) VALUES(?1, ?2, ?3)")
      .Bind(1, tokenHash)
      .Bind(2, playerId)
      .Bind(3, expiresAtMs)
      .Step();
}

std::optional<std::string> SqliteStorage::PlayerBySession(const std::string& tokenHash, int64_t nowMs) {
  Lease c(pool_);
  Stmt s(*c, "SELECT player_id FROM sessions WHERE token_hash = ?1 AND expires_at > ?2");
  s.Bind(1, tokenHash).Bind(2, nowMs);
  if (s.Step()) return s.Text(0);
  return std::nullopt;
}

std::string SqliteStorage::PlayerName(const std::string& playerId) {
  Lease c(pool_);
  Stmt s(*c, "SELECT name FROM players WHERE id = ?1");
  s.Bind(1, playerId);
  return s.Step() ? s.Text(0) : std::string();
}

void SqliteStorage::SetPlayerName(const std::string& playerId, const std::string& name) {
  Lease c(pool_);
  // An unknown player matches no row, and the call ends without an error.
  Stmt(*c, "UPDATE players SET name = ?2 WHERE id = ?1").Bind(1, playerId).Bind(2, name).Step();
}

std::map<std::string, std::string> SqliteStorage::LoadData(const std::string& playerId,
                                                           const std::vector<std::string>& keys) {
  Lease c(pool_);
  std::map<std::string, std::string> out;
  for (auto& k : keys) {
    Stmt s(*c, "SELECT value FROM player_data WHERE player_id = ?1 AND key = ?2");
    s.Bind(1, playerId).Bind(2, k);
    // Keys without a value are left out of the result, which tells them apart from keys stored as
    // "".
    if (s.Step()) out[k] = s.Text(0);
  }
  return out;
}

// Writes first and counts afterwards, so overwriting a key costs nothing and only new keys count.
// With maxKeys 100 and 99 keys held, saving two new ones gives 101: the answer is false and
// neither is kept.
bool SqliteStorage::SaveData(const std::string& playerId, const std::map<std::string, std::string>& data,
                             size_t maxKeys) {
  Lease c(pool_);
  WriteTransaction tx(*c);
  for (auto& [k, v] : data) {
    Stmt(*c, "INSERT INTO player_data(player_id, key, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value")
        .Bind(1, playerId)
        .Bind(2, k)
        .Bind(3, v)
        .Step();
  }
  // Declared after tx, so it is reset before a rollback runs.
  Stmt n(*c, "SELECT COUNT(*) FROM player_data WHERE player_id = ?1");
  n.Bind(1, playerId).Step();
  if (static_cast<size_t>(n.Int(0)) > maxKeys) return false;  // rolled back
  tx.Commit();
  return true;
}

std::map<std::string, std::string> SqliteStorage::DataOfPlayers(const std::vector<std::string>& playerIds,
                                                                const std::string& key) {
  Lease c(pool_);
  std::map<std::string, std::string> out;
  for (auto& id : playerIds) {
    Stmt s(*c, "SELECT value FROM player_data WHERE player_id = ?1 AND key = ?2");
    s.Bind(1, id).Bind(2, key);
    if (s.Step()) out[id] = s.Text(0);
  }
  return out;
}

namespace {

// Reads the player's row, then counts the entries ahead of it with the score and time just read.
// Answers nothing when the player has no score on the board; empty metadata leaves the field
// unset.
std::optional<Wire::LeaderboardEntry> ReadEntry(SqliteStorage::Connection& c, const std::string& board,
                                                const std::string& playerId) {
  Wire::LeaderboardEntry e;
  int64_t reachedAt = 0;
  {
    Stmt s(c, kEntrySql);
    s.Bind(1, board).Bind(2, playerId);
    if (!s.Step()) return std::nullopt;
    e.playerId = playerId;
    e.score = s.Real(0);
    reachedAt = s.Int(1);
    std::string meta = s.Text(2);
    if (!meta.empty()) e.metadata = std::move(meta);
    e.playerName = s.Text(3);
  }
  Stmt r(c, kRankSql);
  r.Bind(1, board).Bind(2, e.score).Bind(3, reachedAt).Bind(4, playerId).Step();
  e.rank = r.Int(0);
  return e;
}

}  // namespace

// The WHERE of the upsert lets only a strictly higher score replace the row. A best of 80 reached
// at 1000 stays as it is when 80 comes again at 2000, so the player keeps the earlier time and the
// place among ties. The entry answered is therefore the stored best, not always the score sent.
Wire::LeaderboardEntry SqliteStorage::SubmitScore(const std::string& board, const std::string& playerId, double score,
                                                  const std::string& metadata, int64_t nowMs) {
  Lease c(pool_);
  Stmt(*c, "INSERT INTO scores(board, player_id, score, reached_at, metadata) VALUES(?1, ?2, ?3, ?4, ?5) "
           "ON CONFLICT(board, player_id) DO UPDATE SET score = excluded.score, reached_at = excluded.reached_at, "
           "metadata = excluded.metadata WHERE excluded.score > scores.score")
      .Bind(1, board)
      .Bind(2, playerId)
      .Bind(3, score)
      .Bind(4, nowMs)
      .Bind(5, metadata)
      .Step();
  auto e = ReadEntry(*c, board, playerId);
  if (!e) throw StorageError("the score could not be stored");
  return *e;
}

std::vector<Wire::LeaderboardEntry> SqliteStorage::Range(const std::string& board, int64_t fromRank, int count) {
  Lease c(pool_);
  std::vector<Wire::LeaderboardEntry> out;
  Stmt s(*c,
         "SELECT s.player_id, s.score, s.metadata, p.name FROM scores s LEFT JOIN players p ON p.id = s.player_id "
         "WHERE s.board = ?1 ORDER BY s.score DESC, s.reached_at ASC, s.player_id DESC LIMIT ?2 OFFSET ?3");
  // The cast is needed: a plain int converts equally well to int64_t and double, and the Bind call
  // would be ambiguous.
  s.Bind(1, board).Bind(2, static_cast<int64_t>(count)).Bind(3, fromRank);
  // The offset is the number of entries skipped, which is also the rank of the first row, so no
  // count per row is needed.
  int64_t rank = fromRank;
  while (s.Step()) {
    Wire::LeaderboardEntry e;
    e.playerId = s.Text(0);
    e.score = s.Real(1);
    std::string meta = s.Text(2);
    if (!meta.empty()) e.metadata = std::move(meta);
    e.playerName = s.Text(3);
    e.rank = rank++;
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<Wire::LeaderboardEntry> SqliteStorage::Entry(const std::string& board, const std::string& playerId) {
  Lease c(pool_);
  return ReadEntry(*c, board, playerId);
}

int64_t SqliteStorage::Total(const std::string& board) {
  Lease c(pool_);
  Stmt s(*c, "SELECT COUNT(*) FROM scores WHERE board = ?1");
  s.Bind(1, board).Step();
  return s.Int(0);
}

// Takes no lease itself, as Entry, Range and Total each take their own.
Wire::PlayerRange SqliteStorage::Around(const std::string& board, const std::string& playerId, int side) {
  Wire::PlayerRange out;
  auto own = Entry(board, playerId);
  // At rank 7 with side 2 this reads 5 entries from rank 5. Near the top the start stops at 0:
  // rank 1 with side 3 reads 1 + 1 + 3 = 5 entries, ranks 0 to 4.
  const int64_t from = own ? std::max<int64_t>(0, own->rank - side) : 0;
  const int count = own ? static_cast<int>(own->rank - from) + 1 + side : side;
  out.entries = Range(board, from, count);
  out.total = Total(board);
  return out;
}

// One upsert both counts and answers, so requests at the same moment cannot read the same count.
// The CASE sees the row as it was before the update: the same window adds 1, another starts again
// at 1. With limit 120 the 120th request passes and the 121st does not, though it is counted.
bool SqliteStorage::CountRequest(const std::string& key, int64_t windowStartMs, int64_t, int limit) {
  Lease c(pool_);
  Stmt s(*c,
         "INSERT INTO rate_limits(key, window_start, count) VALUES(?1, ?2, 1) ON CONFLICT(key) DO UPDATE SET "
         "count = CASE WHEN window_start = excluded.window_start THEN count + 1 ELSE 1 END, "
         "window_start = excluded.window_start RETURNING count");
  s.Bind(1, key).Bind(2, windowStartMs);
  if (!s.Step()) throw StorageError("the request count could not be stored");
  return s.Int(0) <= limit;
}

// Goes through Exec because it runs all the statements in the text; a Stmt would prepare only the
// first.
void SqliteStorage::Clear() {
  Lease c(pool_);
  (*c).Exec("DELETE FROM scores; DELETE FROM player_data; DELETE FROM sessions; DELETE FROM players; DELETE FROM rate_limits;");
}

}  // namespace Dunmarrow::Server
