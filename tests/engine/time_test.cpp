// Game time, the frame's duration and the target frame rate.
#include <gtest/gtest.h>

#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;

TEST(TimeTest, GameTimeAdvancesByEachFramesDuration) {
  EngineFixture fx;
  EXPECT_EQ(fx.world.time(), 0);
  EXPECT_EQ(fx.world.frameCount(), 0u);
  struct Seen {
    double time;
    float delta;
  };
  std::vector<Seen> seen;
  // The probe copies the clock from inside its own update, so what a behaviour sees mid-frame can
  // be checked apart from what the world reports afterwards.
  fx.addProbe(*fx.world.createObject("Clock"), "clock", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe& self) { seen.push_back({self.time(), self.deltaTime()}); };
  });
  // Uneven steps, so a clock that assumed one fixed step would fail.
  const double steps[] = {1.0 / 60, 1.0 / 30, 0.1, 1.0 / 60};
  double expected = 0;
  for (const double dt : steps) {
    fx.frame({}, dt);
    expected += dt;
    EXPECT_DOUBLE_EQ(fx.world.time(), expected);
    EXPECT_FLOAT_EQ(fx.world.deltaTime(), static_cast<float>(dt));
  }
  EXPECT_EQ(fx.world.frameCount(), 4u);
  ASSERT_EQ(seen.size(), 4u);
  // Entry 2 is the third frame: 1/60 + 1/30 + 0.1 = 0.15. A clock moved on only after the updates
  // would still show 0.05 here.
  EXPECT_DOUBLE_EQ(seen[2].time, 1.0 / 60 + 1.0 / 30 + 0.1) << "behaviours see this frame's time";
  EXPECT_FLOAT_EQ(seen[2].delta, 0.1f);
}

TEST(TimeTest, FixedStepRunIsExactFramesTimesStep) {
  EngineFixture fx;
  // With the fixture's default step, 600 frames must make ten seconds, so each is 1/60. The tight
  // tolerance leaves no room for drift from summing in single precision.
  fx.frames(600);
  EXPECT_NEAR(fx.world.time(), 10.0, 1e-12);
}

TEST(TimeTest, TargetFrameRateIsASetting) {
  EngineFixture fx;
  EXPECT_EQ(fx.world.targetFrameRate(), 60);
  fx.world.setTargetFrameRate(30);
  EXPECT_EQ(fx.world.targetFrameRate(), 30);
  fx.frame();
  EXPECT_EQ(fx.world.targetFrameRate(), 30) << "a frame does not reset it";
}

}  // namespace
}  // namespace eng
