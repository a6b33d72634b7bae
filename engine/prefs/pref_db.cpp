#include <sqlite3.h>

#include <cstdint>
#include <limits>

#include "engine/core/bit_cast.h"
#include "engine/platform/browser.h"
#include "engine/prefs/detail_pref_db.h"
#include "engine/prefs/detail_utf8.h"

namespace eng::prefs_detail {

DbFault faultOfCode(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return DbFault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return DbFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DbFault::Busy;
    default:
      return DbFault::Unavailable;
  }
}

namespace {

// The type column's codes. They are the file format, so they are spelled out
// here rather than borrowed from PrefType's order.
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredString = 2;

// A busy file (another copy of the game) is waited for briefly, then treated
// like any other unavailable disk and retried later.
constexpr int kBusyTimeoutMs = 250;

constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ivalue INTEGER, fvalue REAL, svalue TEXT)";
constexpr std::string_view kTableExists =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'";
// Values the game could not use are kept here before a write replaces them,
// so a wrong guess about a value never loses it for good.
constexpr std::string_view kCreateDropped =
    "CREATE TABLE IF NOT EXISTS dropped("
    "key TEXT NOT NULL, type INTEGER, ivalue INTEGER, fvalue REAL, svalue TEXT, "
    "why TEXT NOT NULL, at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)";
constexpr std::string_view kKeepAside =
    "INSERT INTO dropped(key, type, ivalue, fvalue, svalue, why) "
    "SELECT key, type, ivalue, fvalue, svalue, ?2 FROM prefs WHERE key = ?1";
constexpr std::string_view kSelectAll = "SELECT key, type, ivalue, svalue FROM prefs";
// Floats are kept as their 32-bit pattern in ivalue, so every float comes back
// bit for bit (-0, NaN, denormals); fvalue holds the same number as REAL for
// people who look at the file with the sqlite3 shell.
constexpr std::string_view kUpsert =
    "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";

DbFault faultOf(int code) { return faultOfCode(code); }

std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

// One stored row as a value, or an explanation of why it is not one.
bool decodeRow(sqlite3_stmt* row, PrefValue& value, std::string& why) {
  const int type = sqlite3_column_int(row, 1);
  const bool hasInt = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
  const std::int64_t number = sqlite3_column_int64(row, 2);
  switch (type) {
    case kStoredInt:
      if (!hasInt || number < std::numeric_limits<std::int32_t>::min() ||
          number > std::numeric_limits<std::int32_t>::max()) {
        why = "int value missing or out of range";
        return false;
      }
      value = static_cast<std::int32_t>(number);
      return true;
    case kStoredFloat:
      if (!hasInt || number < 0 || number > std::numeric_limits<std::uint32_t>::max()) {
        why = "float bit pattern missing or out of range";
        return false;
      }
      value = eng::bitCast<float>(static_cast<std::uint32_t>(number));
      return true;
    case kStoredString:
      if (sqlite3_column_type(row, 3) != SQLITE_TEXT) {
        why = "string value missing";
        return false;
      }
      // Every text the game writes is UTF-8; other bytes are damage, and
      // would break every reader that expects text (the state dump).
      if (!isUtf8(columnText(row, 3))) {
        why = "string value is not UTF-8 text";
        return false;
      }
      value = std::string(columnText(row, 3));
      return true;
    default:
      why = "unknown type " + std::to_string(type);
      return false;
  }
}

DbStatus failure(sqlite3* db, int code) {
  DbFault fault = faultOf(code);
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // A damaged header (its schema format field) comes back as a plain error
  // with these words, not as corruption; it is damage all the same.
  if ((code & 0xff) == SQLITE_ERROR && message == "unsupported file format") {
    fault = DbFault::Damaged;
  }
  return {fault == DbFault::None ? DbFault::Unavailable : fault, std::move(message)};
}

DbStatus prepare(sqlite3* db, std::string_view sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc == SQLITE_OK ? DbStatus{} : failure(db, rc);
}

// A statement without rows.
DbStatus run(sqlite3* db, std::string_view sql) {
  Statement statement;
  DbStatus status = prepare(db, sql, statement);
  if (!status.ok()) return status;
  const int step = sqlite3_step(statement.get());
  return step == SQLITE_DONE ? DbStatus{} : failure(db, step);
}

// `name` is a file path, or a "file:" URI when `flags` has SQLITE_OPEN_URI.
DbStatus connect(const std::string& name, int flags, Connection& out,
                 int busyTimeoutMs = kBusyTimeoutMs) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  out.reset(raw);
  if (rc != SQLITE_OK) {
    DbStatus status = failure(raw, rc);
    out.reset();
    return status;
  }
  sqlite3_busy_timeout(raw, busyTimeoutMs);
  return {};
}

DbStatus checkIntegrity(sqlite3* db) {
  Statement check;
  DbStatus status = prepare(db, "PRAGMA quick_check", check);
  if (!status.ok()) return status;
  const int step = sqlite3_step(check.get());
  if (step != SQLITE_ROW) return failure(db, step);
  const std::string_view verdict = columnText(check.get(), 0);
  if (verdict != "ok") return {DbFault::Damaged, "integrity check: " + std::string(verdict)};
  return {};
}

DbStatus loadRows(sqlite3* db, Batch& stored, std::vector<SkippedRow>& skipped) {
  Statement exists;
  DbStatus status = prepare(db, kTableExists, exists);
  if (!status.ok()) return status;
  const int found = sqlite3_step(exists.get());
  if (found == SQLITE_DONE) return {};  // an empty file: nothing stored yet
  if (found != SQLITE_ROW) return failure(db, found);

  Statement select;
  status = prepare(db, kSelectAll, select);
  // A "prefs" table without our columns: some other program's file.
  if (status.fault == DbFault::Unavailable) {
    return {DbFault::Damaged, "not a save of this game: " + status.message};
  }
  if (!status.ok()) return status;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) {
      skipped.push_back({std::nullopt, "a row without a text key"});
      continue;
    }
    std::string key(columnText(select.get(), 0));
    if (!isUtf8(key)) {
      // No write of the game can name it, so the row stays where it is.
      skipped.push_back({std::nullopt, "a row whose key is not UTF-8 text"});
      continue;
    }
    PrefValue value;
    std::string why;
    if (decodeRow(select.get(), value, why)) {
      stored.push_back({std::move(key), std::move(value), {}});
    } else {
      skipped.push_back({std::move(key), std::move(why)});
    }
  }
  return step == SQLITE_DONE ? DbStatus{} : failure(db, step);
}

DbStatus readAll(const std::string& name, int flags, Batch& stored,
                 std::vector<SkippedRow>& skipped) {
  Connection db;
  DbStatus status = connect(name, flags, db, PrefDb::kReadWaitMs);
  if (status.ok()) status = checkIntegrity(db.get());
  if (status.ok()) status = loadRows(db.get(), stored, skipped);
  return status;
}

std::string immutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// In a browser the whole save file is copied to lasting storage after
// commits, so its size is what every copy costs. The save's few rows fit in
// four 1 KiB pages (a quarter of SQLite's default 4 KiB ones). A file made
// with larger pages (by the desktop game, or an older page) is rebuilt once
// by VACUUM, which keeps every row; it is one transaction, so if it fails the
// file stays as it was and is used as it is.
constexpr int kBrowserPageSize = 1024;

void useSmallPages(sqlite3* db) {
  Statement query;
  if (!prepare(db, "PRAGMA page_size", query).ok() || sqlite3_step(query.get()) != SQLITE_ROW) return;
  const int pageSize = sqlite3_column_int(query.get(), 0);
  query.reset();
  if (pageSize == kBrowserPageSize) return;
  // A file without tables takes the new size with its first table; one with
  // tables only through VACUUM.
  if (!run(db, "PRAGMA page_size = " + std::to_string(kBrowserPageSize)).ok()) return;
  if (!prepare(db, kTableExists, query).ok() || sqlite3_step(query.get()) != SQLITE_ROW) return;
  query.reset();
  (void)run(db, "VACUUM");
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

DbStatus PrefDb::readMainFile(const std::filesystem::path& file, Batch& stored) {
  std::vector<SkippedRow> skipped;
  return readAll(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, stored, skipped);
}

DbStatus PrefDb::read(const std::filesystem::path& file, Batch& stored,
                      std::vector<SkippedRow>& skipped, std::string& stale) {
  stale.clear();
  DbStatus status = readAll(file.string(), SQLITE_OPEN_READONLY, stored, skipped);
  if (status.fault != DbFault::Unavailable) return status;
  // Even reading a WAL file needs its index file, which a read-only or full
  // directory cannot hold. An immutable open needs none but sees only the
  // main file: commits still in the WAL are missed.
  Batch fallback;
  std::vector<SkippedRow> fallbackSkipped;
  if (!readAll(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, fallback,
               fallbackSkipped)
           .ok()) {
    stored.clear();
    skipped.clear();
    return status;
  }
  stored = std::move(fallback);
  skipped = std::move(fallbackSkipped);
  std::filesystem::path wal = file;
  wal += "-wal";
  std::error_code ec;
  const auto walBytes = std::filesystem::file_size(wal, ec);
  if (!ec && walBytes > 0) {
    stale = "its latest progress is in " + wal.string() + ", which cannot be read here (" +
            status.message + ")";
  }
  return {};
}

DbStatus PrefDb::open(const std::filesystem::path& file) {
  close();
  DbStatus status = connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, connection_);
  if (!status.ok()) return status;
  sqlite3* db = connection_.get();
  // WAL keeps readers and the writer apart and makes each commit one
  // append; NORMAL sync is still atomic, it only may lose the last commits
  // on power loss. In a browser the folder is copied whole-file to lasting
  // storage after each commit, and a WAL would be copied as it grows; there
  // a rollback journal, gone once a commit is done, leaves only the small
  // save file to copy, and every copy holds whole commits.
  const std::string_view mode = browser::kInBrowser ? "delete" : "wal";
  Statement journal;
  status = prepare(db, "PRAGMA journal_mode = " + std::string(mode), journal);
  if (status.ok()) {
    const int step = sqlite3_step(journal.get());
    if (step != SQLITE_ROW) {
      status = failure(db, step);
    } else if (columnText(journal.get(), 0) != mode) {
      status = {DbFault::Unavailable, "cannot switch to journal mode " + std::string(mode) + ", it stays " +
                                          std::string(columnText(journal.get(), 0))};
    }
  }
  journal.reset();
  if (status.ok() && browser::kInBrowser) useSmallPages(db);
  if (status.ok()) status = run(db, "PRAGMA synchronous = NORMAL");
  if (status.ok()) status = run(db, kCreateTable);
  if (status.ok()) status = run(db, kCreateDropped);
  if (status.ok()) status = prepare(db, "BEGIN IMMEDIATE", begin_);
  if (status.ok()) status = prepare(db, kUpsert, upsert_);
  if (status.ok()) status = prepare(db, kKeepAside, keepAside_);
  if (status.ok()) status = prepare(db, "COMMIT", commit_);
  if (status.ok()) status = prepare(db, "ROLLBACK", rollback_);
  if (!status.ok()) close();
  return status;
}

DbStatus PrefDb::write(const PrefRef& ref) const {
  if (ref.keepAsideWhy != nullptr) {
    sqlite3_stmt* aside = keepAside_.get();
    sqlite3_bind_text(aside, 1, ref.key.data(), static_cast<int>(ref.key.size()), SQLITE_STATIC);
    sqlite3_bind_text(aside, 2, ref.keepAsideWhy->data(), static_cast<int>(ref.keepAsideWhy->size()),
                      SQLITE_STATIC);
    const int step = sqlite3_step(aside);
    sqlite3_reset(aside);
    sqlite3_clear_bindings(aside);
    if (step != SQLITE_DONE) return failure(connection_.get(), step);
  }
  sqlite3_stmt* upsert = upsert_.get();
  sqlite3_bind_text(upsert, 1, ref.key.data(), static_cast<int>(ref.key.size()), SQLITE_STATIC);
  switch (typeOf(*ref.value)) {
    case PrefType::Int:
      sqlite3_bind_int(upsert, 2, kStoredInt);
      sqlite3_bind_int64(upsert, 3, std::get<std::int32_t>(*ref.value));
      sqlite3_bind_null(upsert, 4);
      sqlite3_bind_null(upsert, 5);
      break;
    case PrefType::Float: {
      const float number = std::get<float>(*ref.value);
      sqlite3_bind_int(upsert, 2, kStoredFloat);
      sqlite3_bind_int64(upsert, 3, eng::bitCast<std::uint32_t>(number));
      if (number != number) {
        sqlite3_bind_null(upsert, 4);  // SQLite has no NaN; the bit pattern keeps it
      } else {
        sqlite3_bind_double(upsert, 4, number);
      }
      sqlite3_bind_null(upsert, 5);
      break;
    }
    case PrefType::String: {
      const std::string& text = std::get<std::string>(*ref.value);
      sqlite3_bind_int(upsert, 2, kStoredString);
      sqlite3_bind_null(upsert, 3);
      sqlite3_bind_null(upsert, 4);
      sqlite3_bind_text(upsert, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      break;
    }
  }
  const int step = sqlite3_step(upsert);
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);  // the bound texts belong to the caller
  return step == SQLITE_DONE ? DbStatus{} : failure(connection_.get(), step);
}

void PrefDb::rollback() const {
  if (sqlite3_get_autocommit(connection_.get())) return;  // SQLite already rolled back
  sqlite3_step(rollback_.get());
  sqlite3_reset(rollback_.get());
}

DbStatus PrefDb::commit(std::span<const PrefRef> writes) {
  if (!connection_) return {DbFault::Unavailable, "save file is not open"};
  int step = sqlite3_step(begin_.get());
  if (step != SQLITE_DONE) {
    DbStatus status = failure(connection_.get(), step);
    sqlite3_reset(begin_.get());
    return status;
  }
  sqlite3_reset(begin_.get());
  for (const PrefRef& ref : writes) {
    DbStatus status = write(ref);
    if (!status.ok()) {
      rollback();
      return status;
    }
  }
  step = sqlite3_step(commit_.get());
  if (step != SQLITE_DONE) {
    DbStatus status = failure(connection_.get(), step);
    sqlite3_reset(commit_.get());
    rollback();
    return status;
  }
  sqlite3_reset(commit_.get());
  return {};
}

void PrefDb::close() {
  rollback_.reset();
  commit_.reset();
  keepAside_.reset();
  upsert_.reset();
  begin_.reset();
  connection_.reset();
}

}  // namespace eng::prefs_detail
