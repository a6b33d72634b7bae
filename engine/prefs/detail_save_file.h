#pragma once
// Finding a usable save file in the save directory: creates the directory,
// opens and checks "prefs.sqlite3", and moves a damaged file aside so the
// game can start fresh without destroying what was there.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/detail_pref_db.h"

namespace eng::prefs_detail {

struct OpenedSave {
  PrefDb db;                   // open for writing unless `failure` is set
  Batch stored;                // what the file held (also when it can only be read)
  std::vector<LogLine> notes;  // things worth a log line: a file moved aside, skipped rows
  std::string failure;         // "<path>: <why>" when the file cannot be written now
  bool startedFresh = false;   // a damaged file was moved aside for a new one
};

std::filesystem::path saveFilePath(const std::filesystem::path& dir);

OpenedSave openSaveFile(const std::filesystem::path& dir);

// The one error line of a save file that cannot be written (from `failure`).
std::string cannotSaveLine(const std::string& failure);

}  // namespace eng::prefs_detail
