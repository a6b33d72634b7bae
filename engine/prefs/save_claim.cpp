/*
 * Tries the save file's lock once, without waiting, and turns the outcome into either a claim
 * owning that lock or an error.
 */
#include "engine/prefs/save_claim.h"

#include <utility>

#include "engine/prefs/detail_save_file.h"
#include "engine/prefs/detail_save_lock.h"

namespace eng {

Result<SaveClaim> SaveClaim::take(const std::filesystem::path& dir) {
  auto lock = std::make_unique<prefs_detail::SaveLock>(
      prefs_detail::SaveLock::take(prefs_detail::saveFilePath(dir), 0));
  switch (lock->outcome()) {
    case prefs_detail::SaveLock::Outcome::Held:
      return SaveClaim(std::move(lock));
    case prefs_detail::SaveLock::Outcome::HeldElsewhere:
      return Error{dir.string(), "the save is in use by a running copy of the game"};
    case prefs_detail::SaveLock::Outcome::NoLockFile:
      // The lock file could not be opened, or flock itself failed; problem() holds the system's
      // reason.
      break;
  }
  return Error{dir.string(), "cannot lock the save (" + lock->problem().text() + ")"};
}

SaveClaim::SaveClaim(std::unique_ptr<prefs_detail::SaveLock> lock) : lock_(std::move(lock)) {}
// Defaulted here, where SaveLock is complete: unique_ptr must see its destructor to delete it.
SaveClaim::SaveClaim(SaveClaim&&) noexcept = default;
SaveClaim& SaveClaim::operator=(SaveClaim&&) noexcept = default;
SaveClaim::~SaveClaim() = default;

}  // namespace eng
