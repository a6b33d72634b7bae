#pragma once
// One copy of the game per save: an advisory lock (flock) on
// "<save>.lock" beside the save file, held for the whole run. The kernel
// drops it when the process ends in any way, a crash or a kill included, so a
// stale lock can never keep the player out.
#include <filesystem>

#include "engine/core/error.h"

namespace eng::prefs_detail {

class SaveLock {
 public:
  enum class Outcome {
    Held,          // this process is the one that may write the save
    HeldElsewhere, // another process holds it: this one must not write
    NoLockFile,    // the lock file cannot be made (read-only folder): nobody can write anyway
  };

  SaveLock() = default;
  ~SaveLock();
  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Waits up to `waitMs` for a holder to let go: a copy that is just quitting
  // still flushes its last frames.
  static SaveLock take(const std::filesystem::path& saveFile, int waitMs);

  Outcome outcome() const { return outcome_; }
  // Why the lock is not held, for the log ("" when it is).
  const Error& problem() const { return problem_; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::NoLockFile;
  Error problem_;
};

std::filesystem::path lockFilePath(const std::filesystem::path& saveFile);

}  // namespace eng::prefs_detail
