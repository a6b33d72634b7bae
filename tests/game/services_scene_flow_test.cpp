// The services in the real game, from a first start on the home screen to
// the game screen and back: one sound service and one music track for the
// whole run, and every scene's own vibration service playing the presets.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "game/services/music_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibration_manager.h"
#include "tests/kit/game_harness.h"

namespace {

using kit::GameHarness;

constexpr double kStep = app::GameApp::kHeadlessStep;

int startsOf(const eng::RecordingAudio& audio, const std::string& clip) {
  int n = 0;
  for (const auto& s : audio.starts()) n += s.clip == clip;
  return n;
}

int rootsNamed(eng::World& world, std::string_view name) {
  int n = 0;
  for (const auto* list : {&world.sceneRoots(), &world.persistentRoots()})
    for (const auto& root : *list) n += root->name() == name && !root->isDestroying();
  return n;
}

TEST(ServicesInTheGame, OneSoundServiceAndOneUnbrokenMusicTrackAcrossHomeAndGame) {
  GameHarness h;  // first start: every switch on
  h.frames(10);
  eng::RecordingAudio& audio = *h.app().recordingAudio();
  eng::RecordingHaptics& haptics = *h.app().recordingHaptics();
  game::SoundManager* sound = game::SoundManager::instance.get(h.world());
  game::MusicManager* music = game::MusicManager::instance.get(h.world());
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->player(), nullptr);
  EXPECT_EQ(music->player()->volume(), 1.0f);

  for (const char* button : {"HomeCanvas/PlayBtn", "UiCanvas/SafeArea/HomeBtn", "HomeCanvas/PlayBtn",
                             "UiCanvas/SafeArea/HomeBtn"}) {
    SCOPED_TRACE(button);
    haptics.clear();
    const int clicksBefore = startsOf(audio, "ButtonClick");
    h.click(button);
    h.frames(30);
    EXPECT_EQ(startsOf(audio, "ButtonClick"), clicksBefore + 1);
    ASSERT_FALSE(haptics.played().empty());
    EXPECT_EQ(haptics.played().front(), eng::HapticPreset::Selection);
    EXPECT_EQ(game::SoundManager::instance.get(h.world()), sound);
    EXPECT_EQ(game::MusicManager::instance.get(h.world()), music);
    EXPECT_EQ(h.live<game::SoundManager>(), sound);
    EXPECT_EQ(rootsNamed(h.world(), "SoundManager"), 1);
    EXPECT_EQ(rootsNamed(h.world(), "MusicManager"), 1);
    EXPECT_EQ(rootsNamed(h.world(), "VibrationManager"), 1);
    EXPECT_NE(h.live<game::VibrationManager>(), nullptr);
  }
  EXPECT_EQ(startsOf(audio, "GameMusic"), 1);
  EXPECT_TRUE(music->player()->isPlaying());
  // The track has played since the first frame (it loops; the run is shorter than it).
  EXPECT_NEAR(music->player()->position(), static_cast<double>(h.world().frameCount()) * kStep, 1e-6);
}

}  // namespace
