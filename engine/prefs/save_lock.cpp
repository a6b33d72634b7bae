#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/platform/browser.h"
#include "engine/prefs/detail_save_lock.h"

namespace eng::prefs_detail {

std::filesystem::path lockFilePath(const std::filesystem::path& saveFile) {
  std::filesystem::path lock = saveFile;
  lock += ".lock";
  return lock;
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

// The source gives up its descriptor; otherwise its destructor would close it and drop the lock.
SaveLock::SaveLock(SaveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(other.outcome_),
      problem_(std::move(other.problem_)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = other.outcome_;
    problem_ = std::move(other.problem_);
  }
  return *this;
}

SaveLock SaveLock::take(const std::filesystem::path& saveFile, int waitMs) {
  SaveLock lock;
  // A browser's tabs share the save but not a file system that locks: the
  // page has asked the browser which tab holds it.
  if (browser::saveHeldByAnotherTab()) {
    lock.outcome_ = Outcome::HeldElsewhere;
    lock.problem_ = {saveFile.string(), "another tab of the game is using this save"};
    return lock;
  }
  const std::filesystem::path path = lockFilePath(saveFile);
  // O_NONBLOCK: something that is not a plain file in the way (a FIFO) must
  // not hang the start.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    lock.problem_ = {path.string(), std::strerror(errno)};
    return lock;
  }
  lock.fd_ = fd;
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock.outcome_ = Outcome::Held;
      return lock;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      lock.problem_ = {path.string(), std::strerror(errno)};
      return lock;  // NoLockFile: locks are not to be had here
    }
    if (std::chrono::steady_clock::now() >= giveUpAt) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  lock.outcome_ = Outcome::HeldElsewhere;
  lock.problem_ = {saveFile.string(), "another copy of the game is using this save"};
  return lock;
}

}  // namespace eng::prefs_detail
