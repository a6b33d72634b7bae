#include <system_error>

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

void noteSkipped(const fs::path& file, const std::vector<std::string>& skipped,
                 std::vector<LogLine>& notes) {
  for (const std::string& what : skipped) {
    notes.push_back({LogLevel::Error, "prefs: " + file.string() + ": ignoring stored " + what});
  }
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

  std::vector<std::string> skipped;
  if (isTaken(file)) {
    std::string stale;
    const DbStatus read = PrefDb::read(file, out.stored, skipped, stale);
    if (read.fault == DbFault::Busy || read.fault == DbFault::Unavailable) {
      // Locked, unreadable or an I/O error: the file may well be fine.
      out.stored.clear();
      out.unread = Error{where, "cannot be read (" + read.message + ")"};
      return out;
    }
    if (!stale.empty()) out.unread = Error{where, "showing older progress: " + stale};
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
  if (out.unread || access == SaveAccess::ReadOnly) return out;

  // On failure the values read above stay: on a read-only disk the player
  // keeps their progress for this run.
  const DbStatus opened = out.db.open(file);
  if (!opened.ok()) out.failure = Error{where, opened.message};
  return out;
}

}  // namespace eng::prefs_detail
