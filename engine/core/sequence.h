#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour.
//
//   Sequence Waiter() { co_await wait(4); ...; }
//   startSequence(Waiter());
//
// Starting one runs it up to its first wait before the caller goes on. A
// wait of t seconds ends on the first frame at which t seconds of game time
// have passed since the wait began, and never on the frame it began, so a
// sequence makes at most one step per frame. A sequence ends with its
// behaviour: the engine destroys its frame without resuming it.
#include "engine/core/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

// How close to its end a wait or a delay counts as over. Game time is a sum
// of frame durations, so t seconds after a frame's time can come out a few
// ulps short of a frame boundary that is meant to be exact; a microsecond is
// far above that rounding and far below any frame.
inline constexpr double kTimeTolerance = 1e-6;

// True on the first frame whose time is `seconds` (or more) after `start`.
inline bool timeHasPassed(double now, double start, double seconds) {
  return now - start >= seconds - kTimeTolerance;
}

class Sequence {
 public:
  struct promise_type {
    double waitStart = 0;
    double waitSeconds = 0;
    std::uint64_t waitFrame = 0;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Game code does not throw; a throw out of a sequence is a bug.
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Due when its wait has passed, on a later frame than the one it began in.
  bool due(double now, std::uint64_t frame) const {
    const auto& p = handle_.promise();
    return frame > p.waitFrame && timeHasPassed(now, p.waitStart, p.waitSeconds);
  }
  Handle handle() const { return handle_; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The awaitable returned by Behaviour::wait().
struct Wait {
  double now;
  double seconds;
  std::uint64_t frame;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitStart = now;
    p.waitSeconds = seconds;
    p.waitFrame = frame;
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
