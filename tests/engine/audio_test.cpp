// Audio players on objects: play when created, loop, volume, play from the start.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;

// Each test gets a fresh world with two clips, lengths in seconds: a long one to measure positions
// in and one short enough to end within a test.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    fx.addClip("Music", 10);
    fx.addClip("Click", 0.2);
  }
  EngineFixture fx;
};

TEST_F(AudioTest, PlayerFromContentThatPlaysWhenCreatedStartsOnTheFirstFrame) {
  fx.addScene(0, R"([
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "Music", "loop": true, "playOnAwake": true}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "Click"}]},
    {"name": "Later", "active": false,
     "components": [{"type": "AudioSource", "clip": "Click", "playOnAwake": true}]}
  ])");
  fx.world.loadScene(0);
  fx.frame();
  auto* music = fx.world.find("Music")->getComponent<AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(fx.world.find("Quiet")->getComponent<AudioSource>()->isPlaying());
  ASSERT_EQ(fx.audio.starts().size(), 1u);
  EXPECT_EQ(fx.audio.starts()[0].clip, "Music");
  EXPECT_TRUE(fx.audio.starts()[0].loop);

  // A hidden player starts when it is first shown, once.
  GameObject* later = fx.world.find("Later");
  later->setActive(true);
  fx.frame();
  EXPECT_TRUE(later->getComponent<AudioSource>()->isPlaying());
  // Sixty frames are one second, well past the 0.2 s click, so a wrong restart on the second
  // showing would add a third start to the list.
  fx.frames(60);
  later->setActive(false);
  later->setActive(true);
  fx.frame();
  EXPECT_EQ(fx.audio.starts().size(), 2u);
}

TEST_F(AudioTest, PlayerAddedAtRunTimePlaysWhenCreatedWithTheSettingsGiven) {
  // playOnAwake takes effect in the next frame, not inside addComponent, which leaves room to set
  // the clip and the other fields first.
  GameObject* o = fx.world.createObject("Service");
  auto* source = o->addComponent<AudioSource>();
  source->clip = fx.clips["Music"];
  source->loop = true;
  source->playOnAwake = true;
  source->setVolume(1);
  EXPECT_FALSE(source->isPlaying()) << "settings are given after the player is added";
  fx.frame();
  EXPECT_TRUE(source->isPlaying());
  // 1500 frames are 25 seconds: two full passes of the 10 s clip and 5 s into the third. The
  // tolerance is a little over one frame of 1/60 s.
  fx.frames(60 * 25);
  EXPECT_TRUE(source->isPlaying()) << "a looping clip keeps going";
  EXPECT_NEAR(source->position(), 5.0, 0.02);
}

TEST_F(AudioTest, BehaviourThatSilencesItsPlayerInStartWins) {
  GameObject* o = fx.world.createObject("Service");
  auto* source = o->addComponent<AudioSource>();
  source->clip = fx.clips["Music"];
  source->playOnAwake = true;
  // The callback captures the local pointer by reference, so it must run while this test is still
  // in scope, as it does in the frame below.
  fx.addProbe(*o, "service", nullptr, [&](Probe& p) { p.onStart = [&](Probe&) { source->stop(); }; });
  fx.frame();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumeIsHeldToZeroToOneAndPlayRestartsTheClip) {
  auto* source = fx.world.createObject("S")->addComponent<AudioSource>();
  source->clip = fx.clips["Music"];
  source->setVolume(3);
  EXPECT_EQ(source->volume(), 1);
  source->setVolume(-1);
  EXPECT_EQ(source->volume(), 0);
  source->setVolume(0.5f);
  source->play();
  // play() was called directly, so one second of frames gives position 1.0 almost exactly, without
  // the slack the looping test allows.
  fx.frames(60);
  EXPECT_NEAR(source->position(), 1.0, 1e-6);
  // Called while the clip is still playing; the position must drop to 0 at once, before another
  // frame runs.
  source->play();
  EXPECT_EQ(source->position(), 0) << "play starts from the beginning";
  EXPECT_TRUE(source->isPlaying());

  // A Ref turns false once its component is destroyed, while the raw source pointer must not be
  // used after that frame.
  const Ref<AudioSource> ref = source;
  fx.world.destroy(&source->gameObject());
  fx.frame();
  EXPECT_FALSE(ref);
}

// With a null clip play() must leave the player stopped and hand no start to the audio side.
TEST_F(AudioTest, PlayWithoutAClipDoesNothing) {
  auto* source = fx.world.createObject("S")->addComponent<AudioSource>();
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(fx.audio.starts().empty());
}

}  // namespace
}  // namespace eng
