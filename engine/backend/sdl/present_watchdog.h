#pragma once
// A present that never returns. When the window is destroyed from outside
// at the wrong moment, the software rasteriser's copy to it can wait for a
// drawable that no longer exists, for ever: the frame loop is stuck inside
// the GL driver and no close is ever seen. The watchdog times each present
// from a thread of its own; when one has not returned after kStuckAfter it
// asks `windowGone` (over a connection of its own); if the window is gone,
// `onStuck` runs there (it flushes the save, which the frame's end has
// already handed to its writer) and the process ends with status 0, as a
// closed window ends it. A present that is only slow (a loaded machine)
// with the window still there is waited for.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace eng::sdl {

class PresentWatchdog {
 public:
  static constexpr std::chrono::seconds kStuckAfter{2};

  PresentWatchdog(std::function<bool()> windowGone, std::function<void()> onStuck);
  ~PresentWatchdog();
  PresentWatchdog(const PresentWatchdog&) = delete;
  PresentWatchdog& operator=(const PresentWatchdog&) = delete;

  // Around each present: what runs between them is timed. Cheap enough for
  // every frame: the watching thread is woken only when it had nothing to
  // time; while it waits out one present's time it finds later ones itself.
  void arm();
  void disarm();

 private:
  void watch();

  std::function<bool()> windowGone_;
  std::function<void()> onStuck_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> armedAt_;
  bool stopping_ = false;
  bool idle_ = false;  // the watching thread waits without a time, for an arm()
  std::thread thread_;  // last: started once the rest is set
};

}  // namespace eng::sdl
