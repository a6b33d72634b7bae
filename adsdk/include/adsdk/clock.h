#pragma once
// The time the ad network lives by.
//
// The SDK never reads a wall clock: the app hands it one. Headless that is the
// game's own time, so a run with the same seed sees every load finish and
// every video end on the same frame. The SDK reads the clock only on the
// thread that calls it (the app's frame thread), never on its own thread.

namespace adsdk {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since any fixed start; never goes back.
  virtual double now() const = 0;
};

// A clock that moves only when told to: for tests and simulations.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 0.0) : now_(start) {}
  double now() const override { return now_; }
  void set(double seconds) { now_ = seconds; }
  void step(double seconds) { now_ += seconds; }

 private:
  double now_;
};

}  // namespace adsdk
