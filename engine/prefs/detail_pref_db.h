#pragma once
// One SQLite connection to the save file, with the statements the store
// needs. Used by one thread at a time: open() runs on the frame thread at
// start-up, then the connection moves to the writer thread for good.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/detail_pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng::prefs_detail {

// Why a database call failed, as far as the store needs to know.
enum class DbFault {
  None,
  Damaged,      // not a database, corrupt, or not our table: move it aside
  Unopenable,   // SQLite could not open the file at all
  Unavailable,  // read-only, full, busy, I/O error: keep it and retry later
};

struct DbStatus {
  DbFault fault = DbFault::None;
  std::string message;  // SQLite's own words (or the check's result)
  bool ok() const { return fault == DbFault::None; }
};

struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct PrefRef {
  std::string_view key;
  const PrefValue* value;
};

class PrefDb {
 public:
  // Checks an existing file and reads every stored key into `stored`; rows
  // that cannot be understood are skipped and described in `skipped`. Uses a
  // read-only connection, which never checkpoints or deletes the WAL, so a
  // file that turns out to be damaged is left exactly as it was found.
  static DbStatus read(const std::filesystem::path& file, Batch& stored,
                       std::vector<std::string>& skipped);

  // Opens `file` for writing, creating it if missing: WAL, table, statements.
  DbStatus open(const std::filesystem::path& file);
  bool isOpen() const { return connection_ != nullptr; }
  void close();

  // Writes all of `writes` in one transaction; on failure nothing is written.
  DbStatus commit(std::span<const PrefRef> writes);

 private:
  DbStatus write(const PrefRef& ref) const;
  void rollback() const;

  // Statements are declared after the connection so they are finalized first.
  Connection connection_;
  Statement begin_;
  Statement upsert_;
  Statement commit_;
  Statement rollback_;
};

}  // namespace eng::prefs_detail
