// The loops' clock: real time per displayed frame in, whole 1/60 s steps
// out, the same steps whatever the display's rate, a bound after a stall,
// and input and drawing handed to the right step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/fixed_step.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;

// Feeds made-up frame durations to the step clock by itself, then to a loop that runs a real
// world, and counts what comes out. The clock tests compare steps given, time still pending and
// time dropped. The loop tests run on a fixture whose probe notes, once per step, whether it saw a
// press, and whose draw hook counts draws, so they show which step got the input.
TEST(FixedStepTest, EveryDisplayRateGivesSixtyStepsASecond) {
  struct Case {
    double hz;
    std::vector<int> cadence;  // steps of the first displayed frames
  };
  // At 144 Hz a frame is worth 60/144 = 0.417 steps: the sum goes 0.417, 0.833, 1.25, so the third
  // frame steps and carries 0.25 on. The twelfth frame lands exactly on a whole step, where a
  // rounding error would delay it and break the cadence.
  const Case cases[] = {
      {30, {2, 2, 2, 2, 2}},
      {60, {1, 1, 1, 1, 1}},
      {120, {0, 1, 0, 1, 0, 1}},
      {144, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0}},  // 5 steps in 12 frames
      {75, {0, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    FixedStep clock;
    std::vector<int> cadence;
    long long steps = 0;
    const long long frames = static_cast<long long>(std::llround(c.hz * 600));  // ten minutes
    for (long long f = 0; f < frames; ++f) {
      const int n = clock.advance(1.0 / c.hz);
      if (cadence.size() < c.cadence.size()) cadence.push_back(n);
      steps += n;
    }
    EXPECT_EQ(cadence, c.cadence);
    EXPECT_EQ(steps, 600 * 60) << "no step gained or lost to rounding";
    EXPECT_EQ(clock.dropped(), 0.0);
  }
}

TEST(FixedStepTest, AStallIsCaughtUpOnlyToItsBoundAndTheRestIsDropped) {
  FixedStep clock;
  EXPECT_EQ(clock.advance(5.0), FixedStep::kMaxStepsPerFrame);
  EXPECT_NEAR(clock.dropped(), 5.0 - FixedStep::kMaxStepsPerFrame * FixedStep::kStep, 1e-9);
  EXPECT_EQ(clock.pending(), 0.0);
  // Had the rest of the stall stayed pending, this frame would give a burst of steps again.
  EXPECT_EQ(clock.advance(1.0 / 60), 1) << "the next frame is an ordinary one";
  // Within the bound nothing is dropped: a slow machine keeps the game's pace.
  FixedStep slow;
  long long steps = 0;
  // Each frame is worth 2.4 steps, so the cadence is 2, 2, 3, 2, 3 and 250 frames make 600 steps.
  for (int f = 0; f < 250; ++f) steps += slow.advance(1.0 / 25);
  EXPECT_EQ(steps, 600);
  EXPECT_EQ(slow.dropped(), 0.0);
}

TEST(FixedStepTest, AClockThatStandsGoesBackOrIsNotANumberGivesNoStep) {
  for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    FixedStep clock;
    // NaN compares false with everything, so it needs handling of its own; the checks below show
    // that no bad value leaves a trace in the clock.
    EXPECT_EQ(clock.advance(bad), 0);
    EXPECT_EQ(clock.pending(), 0.0);
    EXPECT_EQ(clock.advance(1.0 / 60), 1);
  }
}

class StepLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.addProbe(*fx.world.createObject("Game"), "game", nullptr, [&](Probe& p) {
      p.onUpdate = [&](Probe& self) { pressesSeen.push_back(self.input().pointerPressedThisFrame()); };
    });
    fx.world.setDrawHook([&](World&) { ++draws; });
  }
  StepLoop::Result frame(double seconds, FrameInput input = {}) {
    // The hook runs before each step and its answer decides whether that step happens; with
    // stopAfter at 2 the third call returns false.
    return loop.displayFrame(fx.world, seconds, std::move(input), [&](FrameInput&) { return ++prepared <= stopAfter; });
  }
  EngineFixture fx;
  StepLoop loop;
  std::vector<bool> pressesSeen;
  int draws = 0;
  int prepared = 0;
  int stopAfter = 1000;
};

TEST_F(StepLoopTest, APressOfADisplayedFrameWithoutAStepReachesTheNextStep) {
  EXPECT_EQ(frame(1.0 / 144, FrameInput::tap()).steps, 0);
  EXPECT_TRUE(pressesSeen.empty());
  EXPECT_EQ(frame(1.0 / 144).steps, 0);
  EXPECT_EQ(frame(1.0 / 144).steps, 1);
  EXPECT_EQ(pressesSeen, std::vector<bool>{true}) << "kept two displayed frames, then handed over";
  frame(1.0 / 60);
  EXPECT_EQ(pressesSeen, (std::vector<bool>{true, false})) << "and only once";
}

TEST_F(StepLoopTest, SeveralStepsOfOneDisplayedFrameDrawOnceAfterTheLastAndTheFirstTakesThePress) {
  EXPECT_EQ(frame(3.0 / 60, FrameInput::tap()).steps, 3);
  EXPECT_EQ(draws, 1);
  // One tap must count once, however many steps the displayed frame holds.
  EXPECT_EQ(pressesSeen, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(fx.world.frameCount(), 3u);
}

TEST_F(StepLoopTest, TheHookBeforeAStepEndsTheLoopBeforeThatStep) {
  stopAfter = 2;
  const StepLoop::Result r = frame(4.0 / 60);
  EXPECT_FALSE(r.go);
  EXPECT_EQ(r.steps, 2);
  EXPECT_EQ(fx.world.frameCount(), 2u);
}

}  // namespace
}  // namespace eng
