// The game paused while something covers it: no game time passes, nothing of
// the game runs, the audio output stands still; what covers it runs on, and
// everything waiting in game time picks up exactly where it stood.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::kFixedStep;
using testing::Probe;

// Something waiting in game time of every kind the engine has: a sequence,
// a delayed call, a destruction after a delay.
class Waiter final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Waiter"; }
  Sequence waitThenNote(double seconds) {
    co_await wait(seconds);
    sequenceEndedAt = world().frameCount();
  }
  void Called() { calledAt = world().frameCount(); }
  std::uint64_t sequenceEndedAt = 0;
  std::uint64_t calledAt = 0;
};

// The ad's own screen: it updates while the game is covered.
class AdScreen final : public Behaviour {
 public:
  std::string_view typeName() const override { return "AdScreen"; }
  bool runsWhileCovered() const override { return true; }
  void update() override { ++updates; }
  int updates = 0;
};

class PauseTest : public ::testing::Test {
 protected:
  EngineFixture fx;
  World& world = fx.world;
};

TEST_F(PauseTest, CoveredFramesMoveOnlyTheLoopsClockAndEverythingWaitingResumesWhereItStood) {
  fx.addClip("music", 10);
  GameObject* o = world.createObject("Game");
  Probe* probe = fx.addProbe(*o, "game");
  auto* animator = o->addComponent<Animator>();
  animator->controller = std::make_shared<AnimatorController>();
  Waiter* waiter = fx.add<Waiter>(*o);
  GameObject* doomed = world.createObject("Doomed");
  const Ref<GameObject> doomedRef = doomed;
  const AudioOutput::Voice music = fx.audio.createVoice();
  fx.audio.play(music, fx.clips.at("music"), true);
  fx.frame();

  // Everything waits half a second from frame 1.
  waiter->startSequence(waiter->waitThenNote(0.5));
  waiter->invoke(&Waiter::Called, "Called", 0.5);
  world.destroy(doomed, 0.5);
  fx.frames(10);  // frames 2..11: a third of the wait
  const int updates = probe->updates;
  const double time = world.time(), loop = world.loopTime(), played = animator->playTime();
  const double heard = fx.audio.position(music);

  world.setCovered(Cover::Hidden, true);
  EXPECT_TRUE(fx.audio.paused()) << "at once, not at the next frame";
  fx.frames(120);  // two seconds covered: far past every wait
  EXPECT_EQ(probe->updates, updates);
  EXPECT_EQ(world.time(), time);
  EXPECT_NEAR(world.loopTime(), loop + 2.0, 1e-9);
  EXPECT_EQ(world.deltaTime(), 0.0f);
  EXPECT_EQ(animator->playTime(), played);
  EXPECT_EQ(fx.audio.position(music), heard);
  EXPECT_EQ(waiter->sequenceEndedAt, 0u);
  EXPECT_EQ(waiter->calledAt, 0u);
  EXPECT_TRUE(doomedRef) << "a destruction after a delay waits in game time too";

  world.setCovered(Cover::Hidden, false);
  EXPECT_FALSE(fx.audio.paused());
  const std::uint64_t resumedAt = world.frameCount() + 1;
  fx.frames(30);
  // 10 frames before the cover, 20 after it: the half second ends on the 20th.
  EXPECT_EQ(waiter->sequenceEndedAt, resumedAt + 19);
  EXPECT_EQ(waiter->calledAt, resumedAt + 19);
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(probe->updates, updates + 30);
  EXPECT_NEAR(fx.audio.position(music), heard + 30 * kFixedStep, 1e-9);
}

TEST_F(PauseTest, WhatCoversTheGameStartsUpdatesAndTakesPressesWhileItIsCovered) {
  GameObject* game = world.createObject("Game");
  Probe* probe = fx.addProbe(*game, "game");
  world.setCovered(Cover::FullScreenAd, true);
  AdScreen* cover = fx.add<AdScreen>(*world.createObject("AdScreen"));
  GameObject* close = world.createObject("Close");
  close->setSize({100, 100});
  int closes = 0;
  close->addComponent<Button>()->onClick = [&] { ++closes; };
  fx.frames(3);
  EXPECT_EQ(cover->updates, 3) << "started and updated under its own cover";
  EXPECT_EQ(probe->updates, 0) << "the game did not even start";
  fx.click("Close");
  EXPECT_EQ(closes, 1);
  world.setCovered(Cover::FullScreenAd, false);
  world.setCovered(Cover::Hidden, true);
  fx.click("Close");
  EXPECT_EQ(closes, 1) << "a hidden window's presses reach nothing";
  world.setCovered(Cover::Hidden, false);
  fx.frame();
  EXPECT_EQ(probe->updates, 1);
  EXPECT_EQ(cover->updates, 6);
}

// Either reason pauses on its own; the game runs again only when neither holds.
TEST_F(PauseTest, EachCoverPausesOnItsOwnAndTheGameRunsWhenNoneIsLeft) {
  struct Case {
    const char* what;
    std::vector<std::pair<Cover, bool>> changes;
    bool paused;
  };
  const Case cases[] = {
      {"an ad", {{Cover::FullScreenAd, true}}, true},
      {"a hidden window", {{Cover::Hidden, true}}, true},
      {"an ad closed while hidden", {{Cover::Hidden, true}, {Cover::FullScreenAd, true}, {Cover::FullScreenAd, false}}, true},
      {"shown again under an ad", {{Cover::Hidden, true}, {Cover::FullScreenAd, true}, {Cover::Hidden, false}}, true},
      {"both gone", {{Cover::Hidden, true}, {Cover::FullScreenAd, true}, {Cover::Hidden, false}, {Cover::FullScreenAd, false}}, false},
      {"cleared twice", {{Cover::Hidden, true}, {Cover::Hidden, false}, {Cover::Hidden, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineFixture local;
    Probe* probe = local.addProbe(*local.world.createObject("Game"), "game");
    for (const auto& [why, on] : c.changes) local.world.setCovered(why, on);
    local.frame();
    EXPECT_EQ(local.world.paused(), c.paused);
    EXPECT_EQ(local.audio.paused(), c.paused);
    EXPECT_EQ(probe->updates, c.paused ? 0 : 1);
    EXPECT_EQ(local.world.time(), c.paused ? 0.0 : kFixedStep);
    EXPECT_EQ(local.world.loopTime(), kFixedStep);
  }
}

// The reports phase comes first in a frame: a system there that covers the
// game (the ad network finding a full-screen ad up) covers that very frame.
class CoverOnFrame final : public FrameSystem {
 public:
  explicit CoverOnFrame(std::uint64_t frame) : frame_(frame) {}
  void run(World& world) override {
    if (world.frameCount() == frame_) world.setCovered(Cover::FullScreenAd, true);
  }

 private:
  std::uint64_t frame_;
};

TEST_F(PauseTest, ACoverFromTheReportsPhaseHoldsItsOwnFrame) {
  world.addPhase(FramePhase::Reports, "cover", std::make_unique<CoverOnFrame>(3));
  Probe* probe = fx.addProbe(*world.createObject("Game"), "game");
  fx.frames(2);
  EXPECT_EQ(probe->updates, 2);
  fx.frame();
  EXPECT_TRUE(world.frameCovered());
  EXPECT_EQ(probe->updates, 2);
  EXPECT_NEAR(world.time(), 2 * kFixedStep, 1e-12) << "the covered frame gave its time back";
}

}  // namespace
}  // namespace eng
