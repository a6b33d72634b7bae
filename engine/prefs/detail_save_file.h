#pragma once
// Finding a usable save file in the save directory: creates the directory,
// opens and checks "prefs.sqlite3", and moves a damaged file aside so the
// game can start fresh without destroying what was there.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/prefs/detail_pref_db.h"

namespace eng::prefs_detail {

struct OpenedSave {
  PrefDb db;                   // open for writing unless `failure` or `unread` is set
  Batch stored;                // what the file held (also when it can only be read)
  std::vector<LogLine> notes;  // things worth a log line: a file moved aside, skipped rows
  std::optional<Error> failure;  // the file cannot be written now
  // The file holds a save that could not be read whole (unreadable, held by
  // another process, newest part out of reach). Writing values made from
  // what was read would put older progress over newer, so it is not written.
  std::optional<Error> unread;
  bool startedFresh = false;   // a damaged file was moved aside for a new one
  // Rows of the file that could not be used; those with a key are kept in
  // the file's table of dropped values before a write replaces them.
  std::vector<SkippedRow> skipped;
};

std::filesystem::path saveFilePath(const std::filesystem::path& dir);

enum class SaveAccess {
  ReadWrite,  // open for writing; a damaged file is moved aside
  ReadOnly,   // another copy of the game owns the save: read it, touch nothing
};

OpenedSave openSaveFile(const std::filesystem::path& dir, SaveAccess access = SaveAccess::ReadWrite);

// The one error line of a save file that cannot be written (from `failure`).
std::string cannotSaveLine(const Error& failure);
// The one error line of a save that is not written this run (from `unread`).
std::string notSavingLine(const Error& unread);

}  // namespace eng::prefs_detail
