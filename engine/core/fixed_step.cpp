#include "engine/core/fixed_step.h"

#include <utility>

#include "engine/core/world.h"

namespace eng {

int FixedStep::advance(double realSeconds) {
  if (!(realSeconds > 0)) return 0;  // a clock that stood still (or went back)
  pending_ += realSeconds;
  int steps = 0;
  while (pending_ >= kStep - kTolerance && steps < kMaxStepsPerFrame) {
    pending_ -= kStep;
    ++steps;
  }
  if (pending_ >= kStep - kTolerance) {
    dropped_ += pending_;
    pending_ = 0;
  }
  return steps;
}

StepLoop::Result StepLoop::displayFrame(World& world, double realSeconds, FrameInput input,
                                        const BeforeStep& beforeStep) {
  // Presses of a displayed frame that runs no step go to the next step.
  waiting_.pointer.insert(waiting_.pointer.end(), std::make_move_iterator(input.pointer.begin()),
                          std::make_move_iterator(input.pointer.end()));
  waiting_.backReleased = waiting_.backReleased || input.backReleased;
  Result result;
  result.steps = clock_.advance(realSeconds);
  for (int i = 0; i < result.steps; ++i) {
    FrameInput stepInput = std::exchange(waiting_, FrameInput{});
    if (!beforeStep(stepInput)) {
      result.steps = i;
      result.go = false;
      return result;
    }
    world.runFrame(std::move(stepInput), FixedStep::kStep, /*draw=*/i + 1 == result.steps);
  }
  return result;
}

}  // namespace eng
