#include "engine/backend/sdl/present_watchdog.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace eng::sdl {

#if defined(__EMSCRIPTEN__)
// The browser build has no threads, and its canvas cannot be destroyed from
// outside: nothing to watch.
PresentWatchdog::PresentWatchdog(std::function<bool()>, std::function<void()>) {}
PresentWatchdog::~PresentWatchdog() = default;
void PresentWatchdog::arm() {}
void PresentWatchdog::disarm() {}
void PresentWatchdog::watch() {}
#else
PresentWatchdog::PresentWatchdog(std::function<bool()> windowGone, std::function<void()> onStuck)
    : windowGone_(std::move(windowGone)), onStuck_(std::move(onStuck)), thread_([this] { watch(); }) {}

PresentWatchdog::~PresentWatchdog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

void PresentWatchdog::arm() {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    armedAt_ = std::chrono::steady_clock::now();
    wake = std::exchange(idle_, false);
  }
  if (wake) changed_.notify_one();
}

void PresentWatchdog::disarm() {
  const std::lock_guard lock(mutex_);
  armedAt_.reset();
}

void PresentWatchdog::watch() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (!armedAt_) {
      idle_ = true;
      changed_.wait(lock);
      continue;
    }
    const auto due = *armedAt_ + kStuckAfter;
    if (std::chrono::steady_clock::now() < due) {
      changed_.wait_until(lock, due);
      continue;
    }
    const auto armedAt = *armedAt_;
    lock.unlock();
    const bool gone = windowGone_ && windowGone_();
    lock.lock();
    if (armedAt_ != armedAt) continue;  // the present ended meanwhile: the loop sees for itself
    if (!gone) {
      // Slow, not stuck: look again a while later.
      armedAt_ = std::chrono::steady_clock::now();
      continue;
    }
    // Stuck in the driver on a window that is gone: the frame loop will never
    // come back to quit.
    lock.unlock();
    std::fputs("[info] Window: the window is gone and showing a frame to it never returned; the game saves and quits\n",
               stderr);
    if (onStuck_) onStuck_();
    std::fflush(nullptr);
    ::_exit(0);
  }
}
#endif

}  // namespace eng::sdl
