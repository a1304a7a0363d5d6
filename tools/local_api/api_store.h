#pragma once
// The local game API's lasting records in one SQLite file, or in memory: each player as its
// JSON record, the battle results and whether each was claimed, platform account bindings and
// the id counters. Writes are grouped so that a request's changes land together or not at all.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/user.h"
#include "data/api_records.h"

// A store that cannot be opened, read or written; the message names the file, never a player.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ApiStore {
 public:
  static constexpr int SCHEMA_VERSION = 1;

  struct PlayerRow {
    User user;
    int32_t adsIid = 0;
    std::string adsPid;
  };
  struct Binding {
    int32_t platform = 0;
    std::string socialId;
    std::string userKey;
  };
  struct Contents {
    std::vector<PlayerRow> players;
    std::vector<Binding> bindings;
    std::vector<std::pair<std::string, GameEnd>> openResults;  // not yet claimed
    int32_t nextIid = 1;
    int32_t nextResult = 1;
  };

  // Nothing outlives the process.
  static std::unique_ptr<ApiStore> InMemory();
  // Opens the store in `file`, creating it owner-only when missing. A file that is not a
  // store, holds a newer schema, is read-only or is held by another process is refused with a
  // StoreError and left as it was.
  static std::unique_ptr<ApiStore> Open(const std::filesystem::path& file);
  ~ApiStore();
  ApiStore(const ApiStore&) = delete;
  ApiStore& operator=(const ApiStore&) = delete;

  // The file, or "memory".
  const std::string& Location() const { return _location; }
  Contents Load();

  // One transaction: every write between Begin and Commit lands together; Rollback (or a
  // failed Commit) leaves the store as it was at Begin.
  void Begin();
  void Commit();
  void Rollback() noexcept;
  void SavePlayer(const PlayerRow& player);
  void SaveResult(const std::string& id, const GameEnd& result);
  void ClaimResult(const std::string& id);
  void SaveBinding(const Binding& binding);
  void SaveCounters(int32_t nextIid, int32_t nextResult);

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
  struct DbDeleter {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };

  ApiStore(std::unique_ptr<sqlite3, DbDeleter> db, std::string location);
  static void CreateSchema(sqlite3* db, const std::string& location);
  static void CreateFile(const std::filesystem::path& file);
  void Exec(const char* sql);
  sqlite3_stmt* Prepared(Statement& slot, const char* sql);
  void Run(sqlite3_stmt* statement);
  [[noreturn]] void Fail(std::string_view what) const;

  std::unique_ptr<sqlite3, DbDeleter> _db;
  std::string _location;
  Statement _begin, _commit, _rollback, _savePlayer, _saveResult, _claimResult, _saveBinding,
      _saveCounter;
};
