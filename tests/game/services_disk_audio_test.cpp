// The whole game as a process recording its mix (--record-audio, SDL's "disk"
// driver underneath): a scripted scoring stop on the game screen must reach
// the sound card (the WAV file) when the sound switch is on, and leave it
// silent when sound and music are off; and its loudest moment must reach
// the file unclipped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using kit::TempFolder;

struct AudioRun {
  int exitCode = -1;
  std::string err;
  int peak = 0;             // loudest sample in the mix
  std::size_t fullScale = 0;  // samples at full scale (clipped)
  std::size_t samples = 0;  // how much the device mixed
  float fill = 0;           // the level bar after the run: a scoring stop fills it
  float coins = 0;          // the balance after the run
};

// The game scene played by `scriptText`, its mix recorded.
AudioRun record(const std::string& scriptText) {
  TempFolder dir;
  const auto script = dir.path() / "play.script";
  std::ofstream(script) << scriptText;
  const auto mix = dir.path() / "mix.wav";
  const auto save = dir.path() / "save";
  std::filesystem::create_directories(save);
  // A short device delay makes the driver mix faster than real time, so the
  // cues started by the stop are in the file however fast the headless run is.
  const auto result = kit::runGame(
      {"--headless", "--scene", "1", "--save-dir", save.string(), "--script", script.string(), "--dump-state",
       "--record-audio", mix.string()},
      {"SDL_DISKAUDIODELAY=2"});

  AudioRun run;
  run.exitCode = result.exitCode;
  run.err = result.err;
  std::ifstream in(mix, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kHeader = 44;  // a plain WAV header: RIFF, fmt, data
  if (bytes.size() < kHeader || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
    return run;
  std::uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, &bytes[40], 4);
  EXPECT_EQ(dataBytes, bytes.size() - kHeader) << "the WAV header must say how much was mixed";
  run.samples = (bytes.size() - kHeader) / 2;
  for (std::size_t i = kHeader; i + 1 < bytes.size(); i += 2) {
    std::int16_t s;
    std::memcpy(&s, &bytes[i], 2);
    run.peak = std::max(run.peak, std::abs(static_cast<int>(s)));
    run.fullScale += s >= 32767 || s <= -32767 ? 1 : 0;
  }
  std::istringstream lines(result.out);
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  const auto state = nlohmann::json::parse(last, nullptr, false);
  if (!state.is_discarded() && state["prefs"].contains("FillLevelUi"))
    run.fill = state["prefs"]["FillLevelUi"]["value"].get<float>();
  if (!state.is_discarded() && state["prefs"].contains("Coin")) run.coins = state["prefs"]["Coin"]["value"].get<float>();
  return run;
}

// The arrow leaves 57 degrees turning down by its per-frame step; 30 frames
// later it is a couple of degrees from 0, in zone 100.
AudioRun runScoringStop(int sound, int music) {
  return record("set-pref Soundoikopkopopl int " + std::to_string(sound) + "\nset-pref Musicjgfjfjjk int " +
                std::to_string(music) + "\nframes 30\ntap\nframes 120\n");
}

TEST(DiskAudioProcess, AScoringStopIsHeardWithSoundOnAndNothingIsWithSoundAndMusicOff) {
  // Music off in both runs: what is heard with sound on comes from the stop.
  const AudioRun on = runScoringStop(/*sound=*/1, /*music=*/0);
  ASSERT_EQ(on.exitCode, 0) << on.err;
  EXPECT_GT(on.fill, 0.0f) << "the tap must have been a scoring stop";
  ASSERT_GT(on.samples, 44100u) << "the device mixed almost nothing";
  EXPECT_GT(on.peak, 3000) << "the stop's cues are missing from the mix";

  const AudioRun off = runScoringStop(/*sound=*/0, /*music=*/0);
  ASSERT_EQ(off.exitCode, 0) << off.err;
  EXPECT_GT(off.fill, 0.0f);
  ASSERT_GT(off.samples, 44100u);
  EXPECT_EQ(off.peak, 0) << "muted music and cues must leave the mix silent";
}

TEST(DiskAudioProcess, MusicAloneReachesTheDevice) {
  const AudioRun music = runScoringStop(/*sound=*/0, /*music=*/1);
  ASSERT_EQ(music.exitCode, 0) << music.err;
  EXPECT_GT(music.peak, 1000);
}

// The loudest moment a player can make: music on, a zone-100 stop (its cue
// and the character's voice), a win (its cue), the 5X video's reward after
// its close (the coin cue and the burst of fifty coins, heard, not under
// the ad), and a second stop while the coins fly. Every voice is near full
// scale on its own; together they must be held under it, not clipped.
TEST(DiskAudioProcess, TheLoudestMomentIsRecordedWithoutAFullScaleSample) {
  const AudioRun loud = record(R"(set-pref Soundoikopkopopl int 1
set-pref Musicjgfjfjjk int 1
ads-knob rewarded.rewardAfterClose true
frames 30
tap
wait 1
set-pref FillLevelUi float 1
wait 5.5
click LevelComplateCanvas/LevelComplate/Panel/AdWinBtn
wait 5.2
click AdOverlay/Close
wait 1.6
tap
wait 3
)");
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  ASSERT_GT(loud.samples, 44100u * 2 * 15) << "the device mixed almost nothing";
  EXPECT_GT(loud.coins, 100.0f) << "the 5X reward and its burst must have come";
  EXPECT_EQ(loud.fullScale, 0u) << "clipped samples in the mix";
  EXPECT_GT(loud.peak, 26000) << "the mix must stay as loud as its voices";
}

}  // namespace
