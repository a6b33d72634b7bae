#pragma once
// The game's rules are amounts per frame (the arrow's step, the bar's fill,
// the coins of a tick), written for 60 frames a second. So every loop moves
// the world in whole steps of 1/60 s, whatever the display shows: a loop
// that draws for a display (the window, the page) turns the real time since
// its last displayed frame into 0, 1 or more steps and draws once, after
// the last of them. The same input at the same steps gives the same game on
// a 30, 60, 120 or 144 Hz display, and on a machine that falls behind.
#include <functional>

#include "engine/core/input.h"

namespace eng {

class World;

// Real time in, whole steps out.
class FixedStep {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  // One displayed frame turns at most this many steps' worth of real time
  // into steps. After a stall (a dragged window, a breakpoint, a machine
  // far too slow for the game) the rest is dropped: the game slows down
  // rather than replay seconds at once.
  static constexpr int kMaxStepsPerFrame = 6;

  // Adds `realSeconds` since the last displayed frame; returns the steps due.
  int advance(double realSeconds);
  // Real time not yet turned into a step (under one step).
  double pending() const { return pending_; }
  // Real time dropped after stalls, in all.
  double dropped() const { return dropped_; }
  // Forgets the real time still pending (the loop did not run for a while
  // and that time must not count: a page whose tab was hidden).
  void resync() { pending_ = 0; }

 private:
  // Clocks in whole nanoseconds or fractions of a second add up to a step
  // a hair short of kStep; that still counts as a step.
  static constexpr double kTolerance = 1e-7;
  double pending_ = 0;
  double dropped_ = 0;
};

// A loop for a display: the steps of each displayed frame, the input that
// came in since the last one handed to the first of them, the draw on the
// last. A displayed frame that runs no step keeps its input for the next.
class StepLoop {
 public:
  // Called before each step with that step's input; false ends the loop.
  using BeforeStep = std::function<bool(FrameInput&)>;

  struct Result {
    int steps = 0;      // steps run for this displayed frame
    bool go = true;     // false: BeforeStep ended the loop
  };
  // One displayed frame `realSeconds` after the last, with the input of
  // the events since.
  Result displayFrame(World& world, double realSeconds, FrameInput input, const BeforeStep& beforeStep);

  FixedStep& clock() { return clock_; }
  const FixedStep& clock() const { return clock_; }

 private:
  FixedStep clock_;
  FrameInput waiting_;
};

}  // namespace eng
