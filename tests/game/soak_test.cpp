// The whole game headless for minutes of game time, the player model
// playing, the scenes reloaded over and over: nothing may pile up. The count
// of live objects each time a scene has just been built is that scene's
// first count, and the process's resident memory stays within a bound once
// warm. Under the sanitizers the same run proves no error in any of it.
//
// SWING_SOAK_SECONDS sets the game time (default 300 s; the long form, say
// 36000 for ten hours of play, runs in minutes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

}  // namespace
