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

// A file SQLite cannot open read-write may still be a good save on a disk we
// may not write; only one it cannot even read counts as damaged.
DbFault refineUnopenable(const fs::path& file) {
  if (!isTaken(file)) return DbFault::Unavailable;  // nothing there: the directory refuses us
  PrefDb probe;
  Batch ignored;
  std::vector<std::string> skipped;
  const DbStatus status = probe.open(file, PrefDb::Mode::ReadOnly, ignored, skipped);
  if (status.ok() || status.fault == DbFault::Unavailable) return DbFault::Unavailable;
  return DbFault::Damaged;
}

void noteSkipped(const fs::path& file, const std::vector<std::string>& skipped,
                 std::vector<LogLine>& notes) {
  for (const std::string& what : skipped) {
    notes.push_back({LogLevel::Error, "prefs: " + file.string() + ": ignoring stored " + what});
  }
}

}  // namespace

fs::path saveFilePath(const fs::path& dir) { return dir / "prefs.sqlite3"; }

OpenedSave openSaveFile(const fs::path& dir, bool wantStored) {
  OpenedSave out;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    out.failure = dir.string() + ": cannot create the save directory: " + ec.message();
    return out;
  }

  const fs::path file = saveFilePath(dir);
  std::vector<std::string> skipped;
  DbStatus status = out.db.open(file, PrefDb::Mode::ReadWrite, out.stored, skipped);
  if (status.fault == DbFault::Unopenable) status.fault = refineUnopenable(file);

  if (status.fault == DbFault::Damaged) {
    out.stored.clear();
    skipped.clear();
    fs::path aside;
    std::string moveError;
    if (!moveAside(file, aside, moveError)) {
      out.failure = file.string() + ": damaged (" + status.message +
                    ") and cannot be moved aside: " + moveError;
      return out;
    }
    out.notes.push_back({LogLevel::Error, "prefs: " + file.string() + " is not a usable save (" +
                                              status.message + "); moved it aside as " +
                                              aside.string() + " and starting fresh"});
    out.startedFresh = true;
    status = out.db.open(file, PrefDb::Mode::ReadWrite, out.stored, skipped);
  }

  if (!status.ok()) {
    out.failure = file.string() + ": " + status.message;
    out.stored.clear();
    skipped.clear();
    if (wantStored && !out.startedFresh) {
      PrefDb reader;
      if (!reader.open(file, PrefDb::Mode::ReadOnly, out.stored, skipped).ok()) {
        out.stored.clear();
        skipped.clear();
      }
    }
  }
  noteSkipped(file, skipped, out.notes);
  return out;
}

}  // namespace eng::prefs_detail
