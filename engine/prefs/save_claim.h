#pragma once
// A hold on a save folder's lock without opening the save: for moving or
// removing the folder while no copy of the game may write to it. The hold
// lasts as long as the object; a copy of the game started meanwhile finds
// the save in use and leaves it alone.
#include <filesystem>
#include <memory>

#include "engine/core/error.h"

namespace eng {

namespace prefs_detail {
class SaveLock;
}

class SaveClaim {
 public:
  // Fails when a running copy of the game holds the save, or when its lock
  // cannot be had at all (a folder this user may not write).
  static Result<SaveClaim> take(const std::filesystem::path& dir);

  SaveClaim(SaveClaim&&) noexcept;
  SaveClaim& operator=(SaveClaim&&) noexcept;
  ~SaveClaim();

 private:
  explicit SaveClaim(std::unique_ptr<prefs_detail::SaveLock> lock);
  std::unique_ptr<prefs_detail::SaveLock> lock_;
};

}  // namespace eng
