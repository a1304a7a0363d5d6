/*
 * Keeps the local API's players, account bindings, battle results and counters in one SQLite
 * database, in memory or in a file. InMemory and Open hand out a store whose schema is already in
 * place, and Load then reads its contents into plain rows. Changes go the other way: Begin, any of
 * the Save calls or ClaimResult, then Commit, all on the one connection and with statements that
 * are prepared at first use and kept. Database failures surface as StoreError, except in Rollback,
 * which stays silent.
 */
#include "tools/local_api/api_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Marks a file as this server's store, so that any other SQLite file is refused.
constexpr int32_t APPLICATION_ID = 0x5432'4C41;

// Both record columns hold JSON text. The name column repeats the account name from inside the
// player's record, so SavePlayer writes the two together. A result with claimed = 0 is still open,
// and Load returns only those.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE players(
  user_key TEXT PRIMARY KEY NOT NULL,
  record TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  ads_iid INTEGER NOT NULL DEFAULT 0,
  ads_pid TEXT NOT NULL DEFAULT ''
);
CREATE INDEX players_by_name ON players(name);
CREATE TABLE account_bindings(
  platform INTEGER NOT NULL,
  social_id TEXT NOT NULL,
  user_key TEXT NOT NULL,
  PRIMARY KEY(platform, social_id)
);
CREATE TABLE results(
  id TEXT PRIMARY KEY NOT NULL,
  record TEXT NOT NULL,
  claimed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE counters(
  name TEXT PRIMARY KEY NOT NULL,
  value INTEGER NOT NULL
);
)sql";

// SQLite owns the returned text and may drop it at the next step, hence the copy. Taking the
// length from SQLite keeps embedded zero bytes, and a NULL column becomes an empty string.
std::string Text(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text == nullptr ? std::string() : std::string(text, size_t(sqlite3_column_bytes(s, column)));
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must outlive the
// step that uses it. Run clears the bindings afterwards.
void Bind(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Parsing runs with exceptions off and yields a discarded value on bad JSON, while get<T> may
// still throw. Bad syntax, a non-object and a failed conversion all end in the same StoreError.
template <class T>
T ParseRecord(const std::string& text, const std::string& location) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  try {
    if (!j.is_discarded() && j.is_object()) return j.get<T>();
  } catch (const nlohmann::json::exception&) {
  }
  throw StoreError("store " + location + " holds a record that cannot be read");
}

}  // namespace

ApiStore::ApiStore(std::unique_ptr<sqlite3, DbDeleter> db, std::string location)
    : _db(std::move(db)), _location(std::move(location)) {}

ApiStore::~ApiStore() {
  // A transaction that was never committed is undone while its connection still exists.
  Rollback();
  // Statements go before the connection they belong to.
  for (Statement* s : {&_begin, &_commit, &_rollback, &_savePlayer, &_saveResult, &_claimResult,
                       &_saveBinding, &_saveCounter})
    s->reset();
}

void ApiStore::CreateSchema(sqlite3* db, const std::string& location) {
  const std::string sql = "BEGIN;" + std::string(SCHEMA) +
                          "PRAGMA application_id=" + std::to_string(APPLICATION_ID) +
                          ";PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) + ";COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw StoreError("cannot create the store " + location + ": " + sqlite3_errmsg(db));
}

std::unique_ptr<ApiStore> ApiStore::InMemory() {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  // SQLite can return a handle even when opening fails, so it gets an owner before rc is tested.
  std::unique_ptr<sqlite3, DbDeleter> db(raw);
  if (rc != SQLITE_OK) throw StoreError("cannot open a store in memory");
  CreateSchema(db.get(), "memory");
  return std::unique_ptr<ApiStore>(new ApiStore(std::move(db), "memory"));
}

// The schema is written to a private temporary file first and linked into place complete, so
// that a process killed while creating never leaves a half-made store behind.
void ApiStore::CreateFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  // The temporary name lies in the same directory as the store, because a hard link cannot cross
  // file systems. mkstemp replaces the X characters in place.
  std::string temp = name + ".new-XXXXXX";
  const int fd = ::mkstemp(temp.data());  // owner-only
  if (fd < 0) throw StoreError("cannot create the store " + name + ": " + std::strerror(errno));
  ::close(fd);
  // Removes the temporary name on every way out, throws included. After a successful link the data
  // lives on under the store's own name.
  struct Unlink {
    std::string path;
    ~Unlink() { ::unlink(path.c_str()); }
  } cleanup{temp};
  {
    sqlite3* raw = nullptr;
    // mkstemp left an empty file, which SQLite takes as an empty database, so no create flag is
    // needed.
    const int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, DbDeleter> db(raw);
    if (rc != SQLITE_OK)
      throw StoreError("cannot create the store " + name + ": " + sqlite3_errstr(rc));
    CreateSchema(db.get(), name);
  }
  // A link never replaces a store that another process made meanwhile.
  if (::link(temp.c_str(), name.c_str()) != 0 && errno != EEXIST)
    throw StoreError("cannot create the store " + name + ": " + std::strerror(errno));
}

std::unique_ptr<ApiStore> ApiStore::Open(const std::filesystem::path& file) {
  const std::string name = file.string();
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT)
      throw StoreError("cannot open the store " + name + ": " + std::strerror(errno));
    // This also returns normally when another process made the file first, so the second stat
    // describes whichever file won.
    CreateFile(file);
    if (::stat(name.c_str(), &st) != 0)
      throw StoreError("cannot open the store " + name + ": " + std::strerror(errno));
  }
  const std::string untouched = "; it was left as it is";
  if (!S_ISREG(st.st_mode)) throw StoreError(name + " is not a local-api store" + untouched);
  // The mode bits are tested as well because access succeeds for root even on a file without write
  // permission: 0444 & 0222 is 0 and is refused.
  if ((st.st_mode & 0222) == 0 || ::access(name.c_str(), W_OK) != 0)
    throw StoreError(name + " is read-only, and local-api must write its store" + untouched);

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, DbDeleter> db(raw);
  if (rc != SQLITE_OK) throw StoreError("cannot open the store " + name + ": " + sqlite3_errstr(rc));
  // Held for the process's life: a second server on the same file would undo this one's
  // changes with its own copy of the players.
  sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);

  // Read before anything is written, so that a refused file stays as it was.
  auto pragma = [&](const char* sql, int32_t& value) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
      throw StoreError("the store " + name + " is in use by another process");
    if (rc == SQLITE_NOTADB) throw StoreError(name + " is not a local-api store" + untouched);
    if (rc != SQLITE_ROW)
      throw StoreError("cannot read the store " + name + ": " + sqlite3_errmsg(db.get()));
  };
  int32_t application = 0, version = 0;
  pragma("PRAGMA application_id", application);
  pragma("PRAGMA user_version", version);
  // SQLite's default for both values is 0, so an empty file or an unmarked database is refused
  // here.
  if (application != APPLICATION_ID || version < 1)
    throw StoreError(name + " is not a local-api store" + untouched);
  if (version > SCHEMA_VERSION)
    throw StoreError("the store " + name + " has schema version " + std::to_string(version) +
                     ", newer than this local-api's " + std::to_string(SCHEMA_VERSION) + untouched);

  // Write-ahead logging with NORMAL sync: a commit is in the log (the system's file cache)
  // before the reply goes out, which a killed process cannot undo; only the checkpoints sync.
  // The exclusive lock is taken here, before any request.
  auto store = std::unique_ptr<ApiStore>(new ApiStore(std::move(db), name));
  store->Exec("PRAGMA journal_mode=WAL");
  store->Exec("PRAGMA synchronous=NORMAL");
  // An empty transaction is enough, since exclusive locking mode keeps the lock after COMMIT.
  store->Exec("BEGIN EXCLUSIVE");
  store->Exec("COMMIT");
  return store;
}

void ApiStore::Exec(const char* sql) {
  const int rc = sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    throw StoreError("the store " + _location + " is in use by another process");
  if (rc != SQLITE_OK) Fail(sql);
}

// Always throws. It reads the connection's latest error, so call it before another SQLite call
// replaces that message.
void ApiStore::Fail(std::string_view what) const {
  throw StoreError("store " + _location + ": " + std::string(what) + ": " +
                   sqlite3_errmsg(_db.get()));
}

// The SQL is compiled only while the slot is empty and ignored afterwards, so each slot must keep
// to one text.
sqlite3_stmt* ApiStore::Prepared(Statement& slot, const char* sql) {
  if (!slot) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK)
      Fail("prepare");
    slot.reset(s);
  }
  return slot.get();
}

// Resetting before rc is checked leaves the statement reusable after a failure too, and clearing
// the bindings drops the pointers that Bind stored.
void ApiStore::Run(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail("write");
}

ApiStore::Contents ApiStore::Load() {
  Contents out;
  auto each = [this](const char* sql, auto&& row) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) Fail("read");
    // Owns the statement so that it is finalized even when a row callback throws on an unreadable
    // record, which aborts the whole load.
    Statement s(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
    // Any ending other than SQLITE_DONE means the table was not read to its end, so partial
    // contents are never returned.
    if (rc != SQLITE_DONE) Fail("read");
  };
  each("SELECT record, ads_iid, ads_pid FROM players", [&](sqlite3_stmt* s) {
    out.players.push_back(
        PlayerRow{ParseRecord<User>(Text(s, 0), _location), sqlite3_column_int(s, 1), Text(s, 2)});
  });
  each("SELECT platform, social_id, user_key FROM account_bindings", [&](sqlite3_stmt* s) {
    out.bindings.push_back(Binding{sqlite3_column_int(s, 0), Text(s, 1), Text(s, 2)});
  });
  each("SELECT id, record FROM results WHERE claimed = 0", [&](sqlite3_stmt* s) {
    out.openResults.emplace_back(Text(s, 0), ParseRecord<GameEnd>(Text(s, 1), _location));
  });
  each("SELECT name, value FROM counters", [&](sqlite3_stmt* s) {
    const std::string name = Text(s, 0);
    // A new store has no counter rows, in which case the defaults of Contents stand.
    if (name == "next_iid") out.nextIid = sqlite3_column_int(s, 1);
    if (name == "next_result") out.nextResult = sqlite3_column_int(s, 1);
  });
  return out;
}

// IMMEDIATE takes the write lock now, so a conflict appears here and not at the first save. SQLite
// rejects a BEGIN inside an open transaction.
void ApiStore::Begin() { Run(Prepared(_begin, "BEGIN IMMEDIATE")); }

void ApiStore::Commit() {
  const int rc = sqlite3_step(Prepared(_commit, "COMMIT"));
  sqlite3_reset(_commit.get());
  if (rc != SQLITE_DONE) {
    // Copied first, because the rollback can replace the connection's error message. Without the
    // rollback, a failed COMMIT could leave the transaction open and block the next Begin.
    const std::string message = sqlite3_errmsg(_db.get());
    Rollback();
    throw StoreError("store " + _location + ": commit: " + message);
  }
}

void ApiStore::Rollback() noexcept {
  // Autocommit is on when no transaction is open, so calling this after a commit, or after SQLite
  // has rolled back by itself, does nothing.
  if (!_db || sqlite3_get_autocommit(_db.get()) != 0) return;
  if (!_rollback) {
    sqlite3_stmt* s = nullptr;
    // Prepared is not used here because it throws, which would end the process in a noexcept
    // function.
    if (sqlite3_prepare_v2(_db.get(), "ROLLBACK", -1, &s, nullptr) != SQLITE_OK) return;
    _rollback.reset(s);
  }
  sqlite3_step(_rollback.get());
  sqlite3_reset(_rollback.get());
}

void ApiStore::SavePlayer(const PlayerRow& player) {
  sqlite3_stmt* s = Prepared(_savePlayer,
                             "INSERT INTO players(user_key, record, name, ads_iid, ads_pid) "
                             "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(user_key) DO UPDATE SET "
                             "record = ?2, name = ?3, ads_iid = ?4, ads_pid = ?5");
  // Held in a local because Bind stores only a pointer; a temporary would be gone before Run.
  const std::string record = nlohmann::json(player.user).dump();
  Bind(s, 1, player.user.Id);
  Bind(s, 2, record);
  Bind(s, 3, player.user.Account.Name);
  sqlite3_bind_int(s, 4, player.adsIid);
  Bind(s, 5, player.adsPid);
  Run(s);
}

// Saving an id again replaces its record and opens it again, even if it had been claimed.
void ApiStore::SaveResult(const std::string& id, const GameEnd& result) {
  sqlite3_stmt* s = Prepared(_saveResult,
                             "INSERT INTO results(id, record, claimed) VALUES(?1, ?2, 0) "
                             "ON CONFLICT(id) DO UPDATE SET record = ?2, claimed = 0");
  const std::string record = nlohmann::json(result).dump();
  Bind(s, 1, id);
  Bind(s, 2, record);
  Run(s);
}

// The row stays and only its flag changes, so the next Load leaves it out. An id without a row
// changes nothing and is no error.
void ApiStore::ClaimResult(const std::string& id) {
  sqlite3_stmt* s = Prepared(_claimResult, "UPDATE results SET claimed = 1 WHERE id = ?1");
  Bind(s, 1, id);
  Run(s);
}

// An account that is already bound, by platform and social id together, moves to the new user key.
void ApiStore::SaveBinding(const Binding& binding) {
  sqlite3_stmt* s = Prepared(_saveBinding,
                             "INSERT OR REPLACE INTO account_bindings(platform, social_id, "
                             "user_key) VALUES(?1, ?2, ?3)");
  sqlite3_bind_int(s, 1, binding.platform);
  Bind(s, 2, binding.socialId);
  Bind(s, 3, binding.userKey);
  Run(s);
}

void ApiStore::SaveCounters(int32_t nextIid, int32_t nextResult) {
  sqlite3_stmt* s = Prepared(_saveCounter,
                             "INSERT INTO counters(name, value) VALUES(?1, ?2) "
                             "ON CONFLICT(name) DO UPDATE SET value = ?2");
  // The names must match those Load looks for: nextIid 42 is stored as the row next_iid, 42 and
  // comes back as out.nextIid = 42. Run resets the shared statement between the two rounds.
  for (auto [name, value] : {std::pair{"next_iid", nextIid}, std::pair{"next_result", nextResult}}) {
    Bind(s, 1, name);
    sqlite3_bind_int(s, 2, value);
    Run(s);
  }
}
