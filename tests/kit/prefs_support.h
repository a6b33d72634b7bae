#pragma once
// For the preference store's tests: a fresh save folder per test, a look at
// the file as another program sees it, and a log that keeps quiet.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "tests/kit/temp_folder.h"

namespace kit {

namespace fs = std::filesystem;

// A test's own folder, with the save's place in it. The save folder may be
// left without rights by a test: it is given them back before removal.
class TempDir : public kit::TempFolder {
 public:
  TempDir() : kit::TempFolder("prefs_test") {}
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(save(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::path save() const { return path() / "save"; }
  fs::path saveFile() const { return save() / "prefs.sqlite3"; }
};

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The save file as another program sees it: key -> ivalue of every row.
inline std::map<std::string, std::int64_t> storedInts(const fs::path& file) {
  std::map<std::string, std::int64_t> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, ivalue FROM prefs", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
      rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
          sqlite3_column_int64(select, 1);
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return rows;
}

// The save's table of dropped values as another program sees it: key ->
// the dropped value (its text, or its number as text).
inline std::multimap<std::string, std::string> droppedRows(const fs::path& file) {
  std::multimap<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, coalesce(svalue, ivalue) FROM dropped", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), value ? value : "");
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return rows;
}

inline void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

struct QuietLog : eng::Log {
  QuietLog() { setSink({}); }

  // Error lines that contain every one of `parts`.
  int errorsWith(std::initializer_list<std::string_view> parts) const {
    int count = 0;
    for (const eng::LogLine& line : lines()) {
      if (line.level != eng::LogLevel::Error) continue;
      bool all = true;
      for (std::string_view part : parts) all = all && line.text.find(part) != std::string::npos;
      count += all ? 1 : 0;
    }
    return count;
  }
  int errors() const { return errorsWith({}); }
};

inline std::string allLines(const eng::Log& log) {
  std::string text;
  for (const eng::LogLine& line : log.lines()) text += line.text + "\n";
  return text;
}

}  // namespace kit
