#include <algorithm>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "engine/prefs/detail_save_file.h"

namespace eng::prefs_detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSidecars[] = {"-wal", "-shm"};

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
  fs::path out = path;
  out += std::string(suffix);
  return out;
}

bool isTaken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames `file` and its WAL sidecars to the first "<file>.corrupt-N" whose
// names are all free, so an earlier moved-aside save is never overwritten.
bool moveAside(const fs::path& file, fs::path& aside, std::string& error) {
  for (int n = 1; n < 100000; ++n) {
    fs::path candidate = withSuffix(file, ".corrupt-" + std::to_string(n));
    bool free = !isTaken(candidate);
    for (const char* sidecar : kSidecars) free = free && !isTaken(withSuffix(candidate, sidecar));
    if (!free) continue;

    std::error_code ec;
    fs::rename(file, candidate, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    for (const char* sidecar : kSidecars) {
      const fs::path from = withSuffix(file, sidecar);
      if (!isTaken(from)) continue;
      fs::rename(from, withSuffix(candidate, sidecar), ec);
      // An old WAL next to the new file would be replayed into it.
      if (ec) fs::remove(from, ec);
    }
    aside = std::move(candidate);
    return true;
  }
  error = "no free name for the moved-aside file";
  return false;
}

void noteSkipped(const fs::path& file, const std::vector<SkippedRow>& skipped,
                 std::vector<LogLine>& notes) {
  for (const SkippedRow& row : skipped) {
    const std::string what = row.key ? "key \"" + *row.key + "\": " + row.why : row.why;
    notes.push_back({LogLevel::Error, "prefs: " + file.string() + ": ignoring stored " + what +
                                          (row.key ? " (its row is kept aside when the key is written again)" : "")});
  }
}

// No operation of the game deletes a key, so every key of the main file is
// also in the save as its WAL leaves it. A WAL that loses keys was not
// written for this file (SQLite cannot tell: a WAL names no database) and
// would put some other progress in place of the player's.
bool walLosesKeys(const fs::path& file, const Batch& withWal) {
  std::error_code ec;
  const auto walBytes = fs::file_size(withSuffix(file, "-wal"), ec);
  if (ec || walBytes == 0) return false;  // the usual case: a WAL folded back on the last close
  Batch mainOnly;
  if (!PrefDb::readMainFile(file, mainOnly).ok()) return false;  // mid-checkpoint: trust the WAL
  std::unordered_set<std::string_view> seen;
  for (const PrefWrite& row : withWal) seen.insert(row.key);
  return std::any_of(mainOnly.begin(), mainOnly.end(),
                     [&](const PrefWrite& row) { return !seen.contains(row.key); });
}

bool moveWalAside(const fs::path& file, fs::path& aside, std::string& error) {
  const fs::path wal = withSuffix(file, "-wal");
  for (int n = 1; n < 100000; ++n) {
    fs::path candidate = withSuffix(wal, ".foreign-" + std::to_string(n));
    if (isTaken(candidate)) continue;
    std::error_code ec;
    fs::rename(wal, candidate, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    fs::remove(withSuffix(file, "-shm"), ec);  // its index describes the WAL just moved
    aside = std::move(candidate);
    return true;
  }
  error = "no free name for the moved-aside file";
  return false;
}

}  // namespace

fs::path saveFilePath(const fs::path& dir) { return dir / "prefs.sqlite3"; }

std::string cannotSaveLine(const Error& failure) {
  return "prefs: cannot save to " + failure.text() + "; playing on from memory and retrying";
}

std::string notSavingLine(const Error& unread) {
  return "prefs: " + unread.text() + "; playing from memory, this run's progress is not saved";
}

OpenedSave openSaveFile(const fs::path& dir, SaveAccess access) {
  OpenedSave out;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    out.failure = Error{dir.string(), "cannot create the save directory: " + ec.message()};
    return out;
  }

  const fs::path file = saveFilePath(dir);
  const std::string where = file.string();
  // A folder we may not look into hides whether a save is there at all: that
  // is not "no save yet", and a fresh game must not be written there later.
  const fs::file_status own = fs::symlink_status(file, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    out.failure = Error{where, "cannot be looked at (" + ec.message() + ")"};
    return out;
  }
  // SQLite would hang in open() on a FIFO and fail on a directory; neither is
  // a save to move aside, only something in the way.
  const fs::file_status target = fs::status(file, ec);
  if (fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(target)) {
    out.failure = Error{where, "is a link to nothing (" + fs::read_symlink(file, ec).string() + ")"};
    return out;
  }
  if (fs::exists(target) && !fs::is_regular_file(target)) {
    out.failure = Error{where, "is not a plain file"};
    return out;
  }

  std::vector<SkippedRow> skipped;
  if (fs::exists(own)) {
    std::string stale;
    const DbStatus read = PrefDb::read(file, out.stored, skipped, stale);
    if (read.fault == DbFault::Busy || read.fault == DbFault::Unavailable) {
      // Locked, unreadable or an I/O error: the file may well be fine.
      out.stored.clear();
      out.unread = Error{where, "cannot be read (" + read.message + ")"};
      return out;
    }
    if (!stale.empty()) out.unread = Error{where, "showing older progress: " + stale};
    if (read.ok() && stale.empty() && walLosesKeys(file, out.stored)) {
      const std::string why = withSuffix(file, "-wal").string() +
                              " does not belong to this save (keys the save holds are missing from it)";
      fs::path aside;
      std::string moveError;
      if (access == SaveAccess::ReadOnly || !moveWalAside(file, aside, moveError)) {
        out.stored.clear();
        out.unread = Error{where, why + (moveError.empty() ? "" : "; cannot move it aside: " + moveError)};
        return out;
      }
      out.notes.push_back({LogLevel::Error, "prefs: " + why + "; moved it aside as " + aside.string() +
                                                " and playing the save without it"});
      out.stored.clear();
      skipped.clear();
      const DbStatus again = PrefDb::read(file, out.stored, skipped, stale);
      if (!again.ok()) {
        out.stored.clear();
        out.unread = Error{where, "cannot be read (" + again.message + ")"};
        return out;
      }
    }
    if (!read.ok() && access == SaveAccess::ReadOnly) {
      out.stored.clear();
      out.unread = Error{where, "not a usable save (" + read.message + ")"};
      return out;
    }
    if (!read.ok()) {
      // SQLite says it is no database or a damaged one. In a directory we
      // may not write the move fails too, and we end up retrying later.
      out.stored.clear();
      skipped.clear();
      fs::path aside;
      std::string moveError;
      if (!moveAside(file, aside, moveError)) {
        out.unread = Error{where, "not a usable save (" + read.message +
                                      ") and cannot be moved aside: " + moveError};
        return out;
      }
      out.notes.push_back({LogLevel::Error, "prefs: " + where + " is not a usable save (" +
                                                read.message + "); moved it aside as " +
                                                aside.string() + " and starting fresh"});
      out.startedFresh = true;
    }
  }
  noteSkipped(file, skipped, out.notes);
  out.skipped = std::move(skipped);
  if (out.unread || access == SaveAccess::ReadOnly) return out;

  // On failure the values read above stay: on a read-only disk the player
  // keeps their progress for this run.
  const DbStatus opened = out.db.open(file);
  if (!opened.ok()) out.failure = Error{where, opened.message};
  return out;
}

}  // namespace eng::prefs_detail
