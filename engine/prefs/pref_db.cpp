#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/prefs/detail_pref_db.h"

namespace eng::prefs_detail {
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
constexpr std::string_view kSelectAll = "SELECT key, type, ivalue, svalue FROM prefs";
// Floats are kept as their 32-bit pattern in ivalue, so every float comes back
// bit for bit (-0, NaN, denormals); fvalue holds the same number as REAL for
// people who look at the file with the sqlite3 shell.
constexpr std::string_view kUpsert =
    "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";

DbFault faultOf(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return DbFault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // our fixed statements only fail this way on a foreign schema
    case SQLITE_MISMATCH: return DbFault::Damaged;
    case SQLITE_CANTOPEN: return DbFault::Unopenable;
    default: return DbFault::Unavailable;
  }
}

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
      value = std::bit_cast<float>(static_cast<std::uint32_t>(number));
      return true;
    case kStoredString:
      if (sqlite3_column_type(row, 3) != SQLITE_TEXT) {
        why = "string value missing";
        return false;
      }
      value = std::string(columnText(row, 3));
      return true;
    default: why = "unknown type " + std::to_string(type); return false;
  }
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

DbStatus PrefDb::fail(int code) const {
  std::string message = connection_ ? sqlite3_errmsg(connection_.get()) : sqlite3_errstr(code);
  return {faultOf(code) == DbFault::None ? DbFault::Unavailable : faultOf(code),
          std::move(message)};
}

DbStatus PrefDb::prepare(std::string_view sql, Statement& out) const {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(connection_.get(), sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc == SQLITE_OK ? DbStatus{} : fail(rc);
}

DbStatus PrefDb::open(const std::filesystem::path& file, Mode mode, Batch& stored,
                      std::vector<std::string>& skipped) {
  close();
  const bool writable = mode == Mode::ReadWrite;
  const int flags = SQLITE_OPEN_NOMUTEX |
                    (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  connection_.reset(raw);
  if (rc != SQLITE_OK) {
    DbStatus status = fail(rc);
    close();
    return status;
  }
  sqlite3_busy_timeout(connection_.get(), kBusyTimeoutMs);

  DbStatus status;
  if (writable) {
    // WAL keeps readers and the writer apart and makes each commit one
    // append; NORMAL sync is still atomic, it only may lose the last commits
    // on power loss.
    Statement journal;
    status = prepare("PRAGMA journal_mode = WAL", journal);
    if (status.ok()) {
      const int step = sqlite3_step(journal.get());
      if (step != SQLITE_ROW) {
        status = fail(step);
      } else if (columnText(journal.get(), 0) != "wal") {
        status = {DbFault::Unavailable,
                  "cannot switch to WAL, journal mode stays " +
                      std::string(columnText(journal.get(), 0))};
      }
    }
    if (status.ok()) {
      Statement sync;
      status = prepare("PRAGMA synchronous = NORMAL", sync);
      if (status.ok() && sqlite3_step(sync.get()) != SQLITE_DONE) status = fail(sqlite3_errcode(connection_.get()));
    }
  }
  if (status.ok()) status = checkIntegrity();
  if (status.ok() && writable) {
    Statement create;
    status = prepare(kCreateTable, create);
    if (status.ok()) {
      const int step = sqlite3_step(create.get());
      if (step != SQLITE_DONE) status = fail(step);
    }
  }
  if (status.ok()) status = load(stored, skipped);
  if (status.ok() && writable) {
    status = prepare("BEGIN IMMEDIATE", begin_);
    if (status.ok()) status = prepare(kUpsert, upsert_);
    if (status.ok()) status = prepare("COMMIT", commit_);
    if (status.ok()) status = prepare("ROLLBACK", rollback_);
  }
  if (!status.ok()) close();
  return status;
}

DbStatus PrefDb::checkIntegrity() const {
  Statement check;
  DbStatus status = prepare("PRAGMA quick_check", check);
  if (!status.ok()) return status;
  const int step = sqlite3_step(check.get());
  if (step != SQLITE_ROW) return fail(step);
  const std::string_view verdict = columnText(check.get(), 0);
  if (verdict != "ok") return {DbFault::Damaged, "integrity check: " + std::string(verdict)};
  return {};
}

DbStatus PrefDb::load(Batch& stored, std::vector<std::string>& skipped) const {
  Statement exists;
  DbStatus status = prepare(kTableExists, exists);
  if (!status.ok()) return status;
  const int found = sqlite3_step(exists.get());
  if (found == SQLITE_DONE) return {};  // a new file, read-only: nothing stored yet
  if (found != SQLITE_ROW) return fail(found);

  Statement select;
  status = prepare(kSelectAll, select);
  if (!status.ok()) return status;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) {
      skipped.emplace_back("a row without a text key");
      continue;
    }
    std::string key(columnText(select.get(), 0));
    PrefValue value;
    std::string why;
    if (decodeRow(select.get(), value, why)) {
      stored.push_back({std::move(key), std::move(value)});
    } else {
      skipped.push_back("key \"" + key + "\": " + why);
    }
  }
  return step == SQLITE_DONE ? DbStatus{} : fail(step);
}

DbStatus PrefDb::write(const PrefRef& ref) const {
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
      sqlite3_bind_int64(upsert, 3, std::bit_cast<std::uint32_t>(number));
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
  return step == SQLITE_DONE ? DbStatus{} : fail(step);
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
    DbStatus status = fail(step);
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
    DbStatus status = fail(step);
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
  upsert_.reset();
  begin_.reset();
  connection_.reset();
}

}  // namespace eng::prefs_detail
