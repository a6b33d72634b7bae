// The whole game headless for minutes of game time, the player model
// playing, the scenes reloaded over and over: nothing may pile up. The count
// of live objects each time a scene has just been built is that scene's
// first count, and the process's resident memory stays within a bound once
// warm. Under the sanitizers the same run proves no error in any of it.
//
// SWING_SOAK_SECONDS sets the game time (default 300 s for the reloads and
// 3600 s in one scene; the long form, say 36000 for ten hours of play, runs
// in minutes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/cue_log.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "tests/kit/game_harness.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SWING_SOAK_SANITIZED 1
#endif

namespace {

double soakSeconds() {
  const char* text = std::getenv("SWING_SOAK_SECONDS");
  const double seconds = text != nullptr ? std::strtod(text, nullptr) : 0;
  return seconds > 0 ? seconds : 300;
}

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Cycle {
  double time;
  std::map<int, std::size_t> objectsAtLoad;  // by scene index
  long rssKb;
};

// One cycle: the level screen for a while (the player model taps, wins and
// loses), the home screen, then the level screen again from scratch.
constexpr double kLevelSeconds = 4;
constexpr double kHomeSeconds = 1;
// Allocator caches, the log's ring and the font atlas settle in the first
// cycles; past that the run may not grow by more than this.
constexpr long kRssGrowthBoundKb = 16 * 1024;

TEST(Soak, ManySceneReloadsLeaveObjectsAndMemoryFlat) {
  kit::GameHarness h({.scene = 1, .seed = 7, .autoplay = 0.8f});
  const double total = soakSeconds();
  std::vector<Cycle> cycles;
  while (h.world().time() < total) {
    Cycle c{h.world().time(), {}, 0};
    for (const auto& [scene, seconds] : {std::pair{1, kLevelSeconds}, std::pair{0, kHomeSeconds}}) {
      h.world().loadSceneNow(scene);
      c.objectsAtLoad[scene] = h.world().objects().liveCount();
      h.seconds(seconds);
    }
    c.rssKb = residentKb();
    cycles.push_back(c);
  }
  ASSERT_GE(cycles.size(), 10u);

  // The first cycle meets the home screen's services, which stay for the
  // rest of the run; from the second on every load starts from the same set.
  const Cycle& first = cycles[1];
  const std::size_t warm = cycles.size() / 10;
  long peakRss = 0;
  for (std::size_t i = 1; i < cycles.size(); ++i) {
    const Cycle& c = cycles[i];
    for (const auto& [scene, count] : c.objectsAtLoad)
      EXPECT_EQ(count, first.objectsAtLoad.at(scene)) << "scene " << scene << " at " << c.time << " s";
    peakRss = std::max(peakRss, c.rssKb);
  }
  const long warmRss = cycles[warm].rssKb;
  const long endRss = cycles.back().rssKb;
  std::printf("soak: %.0f s of game time, %zu cycles (%zu scene loads); objects at load: home %zu, level %zu; "
              "RSS start %ld KB, warm %ld KB, end %ld KB, peak %ld KB\n",
              h.world().time(), cycles.size(), 2 * cycles.size(), first.objectsAtLoad.at(0), first.objectsAtLoad.at(1),
              cycles.front().rssKb, warmRss, endRss, peakRss);
#ifndef SWING_SOAK_SANITIZED
  // (ASan holds freed memory back in its quarantine, so RSS there says nothing.)
  EXPECT_LE(endRss, warmRss + kRssGrowthBoundKb);
  EXPECT_LE(peakRss, warmRss + kRssGrowthBoundKb);
#endif
}

// Play without a reload, as a player does for hours: every effect a stop,
// a win or a reward spawns must be gone once it has played, so the live
// objects of the level screen stay within what its first minutes showed;
// and the state dump's lists of what was heard and felt keep their last
// entries, with a count of the rest.
constexpr double kSampleEvery = 10;
constexpr double kFirstWindow = 600;  // every kind of moment (win, loss, reward) happens in it
// A later moment may show a few more effects at once (popups, a coin flight,
// a burst) than the first minutes happened to; a pile-up grows without end.
constexpr std::size_t kMomentSlack = 8;

TEST(Soak, HoursInOneSceneLeaveObjectsAndCueListsFlat) {
  // From the home screen, as a player starts, so the sound services are there.
  kit::GameHarness h({.scene = 0, .seed = 7, .autoplay = 0.8f});
  const double total = std::max(soakSeconds(), 6 * kFirstWindow);  // an hour: long enough to fill the lists
  std::size_t firstPeak = 0, laterPeak = 0;
  double laterPeakAt = 0;
  while (h.world().time() < total) {
    h.seconds(kSampleEvery);
    const std::size_t live = h.world().objects().liveCount();
    if (h.world().time() <= kFirstWindow) {
      firstPeak = std::max(firstPeak, live);
    } else if (live > laterPeak) {
      laterPeak = live;
      laterPeakAt = h.world().time();
    }
  }
  ASSERT_EQ(h.world().sceneIndex(), 1) << "the player model left the level screen";
  std::printf("soak in one scene: %.0f s of game time; live objects: peak %zu in the first %.0f s, %zu after (at %.0f s)\n",
              h.world().time(), firstPeak, kFirstWindow, laterPeak, laterPeakAt);
  EXPECT_LE(laterPeak, firstPeak + kMomentSlack) << "objects piled up: " << laterPeak << " live at " << laterPeakAt << " s";

  const nlohmann::json state = h.dump();
  const std::uint64_t starts = h.app().recordingAudio()->startCount();
  const std::uint64_t presets = h.app().recordingHaptics()->playCount();
  ASSERT_GT(starts, app::CueLog::kKept) << "too short a run to fill the lists";
  ASSERT_GT(presets, app::CueLog::kKept) << "too short a run to fill the lists";
  EXPECT_EQ(state["cues"].size(), app::CueLog::kKept);
  EXPECT_EQ(state["haptics"].size(), app::CueLog::kKept);
  EXPECT_EQ(state["cuesNotListed"].get<std::uint64_t>() + state["cues"].size(), starts);
  EXPECT_EQ(state["hapticsNotListed"].get<std::uint64_t>() + state["haptics"].size(), presets);
  // The last entry listed is the last one played.
  EXPECT_EQ(state["cues"].back()["clip"], h.app().recordingAudio()->starts().back().clip);
}

}  // namespace
