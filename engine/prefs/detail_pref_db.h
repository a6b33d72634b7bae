#pragma once
// One SQLite connection to the save file, with the statements the store
// needs. Used by one thread at a time: open() runs on the frame thread at
// start-up, then the connection moves to the writer thread for good.
#include <filesystem>
#include <memory>
#include <optional>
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
  Damaged,      // SQLite proved it is no database, corrupt, or not our table: move it aside
  Busy,         // another process holds its lock past our wait
  Unavailable,  // cannot open, no permission, read-only, full, I/O error: keep it, retry later
};

// Only SQLite's own proof of damage moves a save aside; a file we may not
// open or read is someone else's business and is left exactly as it is.
DbFault faultOfCode(int sqliteCode);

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
  // Set when the row on disk is a value the game dropped: it is copied into
  // the table of dropped values, with this reason, before it is replaced.
  const std::string* keepAsideWhy = nullptr;
};

// A stored row the store could not use. With a key, a later write of that
// key would replace the row: it is kept aside first.
struct SkippedRow {
  std::optional<std::string> key;
  std::string why;
};

class PrefDb {
 public:
  // Checks an existing file and reads every stored key into `stored`; rows
  // that cannot be understood are skipped and described in `skipped`. Uses a
  // read-only connection, which never checkpoints or deletes the WAL, so a
  // file that turns out to be damaged is left exactly as it was found.
  // A file held by another process is waited for up to kReadWaitMs.
  //
  // In a folder where the WAL's index cannot be made (read-only) only the main
  // file can be read. That is the whole save when there is no WAL; otherwise
  // the values come back with `stale` set to why they are older than the save.
  static DbStatus read(const std::filesystem::path& file, Batch& stored,
                       std::vector<SkippedRow>& skipped, std::string& stale);
  // Reads only the main file, leaving out whatever its WAL holds (no
  // connection to the WAL is made, so nothing is replayed or changed).
  static DbStatus readMainFile(const std::filesystem::path& file, Batch& stored);
  static constexpr int kReadWaitMs = 3000;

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
  Statement keepAside_;
  Statement commit_;
  Statement rollback_;
};

}  // namespace eng::prefs_detail
