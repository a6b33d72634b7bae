// The window's and the page's loop on a made-up display: whatever the rate,
// and on a machine that stalls, the game at each second of play is the
// headless game at that second, interstitials and their pauses included.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using nlohmann::json;

constexpr int kFps = 60;
constexpr int kSeconds = 45;

kit::HarnessOptions player() {
  kit::HarnessOptions o;
  o.seed = 7;
  o.autoplay = 0.8f;  // wins levels, so continues show interstitials that pause the game
  return o;
}

// The state after each whole second of steps.
std::map<std::uint64_t, json> headlessSeconds() {
  kit::GameHarness h(player());
  std::map<std::uint64_t, json> seconds;
  for (int s = 1; s <= kSeconds; ++s) {
    h.frames(kFps);
    seconds[h.world().frameCount()] = h.dump();
  }
  return seconds;
}

struct Display {
  const char* name;
  std::vector<double> periods;  // displayed frames' real durations, repeated
};

TEST(DisplayLoop, EveryDisplayRateAndAStallingMachinePlayTheHeadlessGame) {
  const std::map<std::uint64_t, json> expected = headlessSeconds();
  bool pausedOnce = false;
  for (const auto& [frame, dump] : expected) pausedOnce = pausedOnce || dump["time"] != dump["loopTime"];
  ASSERT_TRUE(pausedOnce) << "the run should see an interstitial, and the game paused under it";

  const Display displays[] = {
      {"30 Hz", {1.0 / 30}},
      {"60 Hz", {1.0 / 60}},
      {"120 Hz", {1.0 / 120}},
      {"144 Hz", {1.0 / 144}},
      // Frames late and early, and a stall past the catch-up bound.
      {"loaded", {1.0 / 60, 1.0 / 15, 0.004, 1.0 / 144, 0.03, 0.5, 1.0 / 40, 0.001}},
  };
  for (const Display& d : displays) {
    SCOPED_TRACE(d.name);
    kit::GameHarness h(player());
    int compared = 0;
    for (std::size_t i = 0; h.world().frameCount() < static_cast<std::uint64_t>(kSeconds * kFps); ++i) {
      h.app().displayFrame(d.periods[i % d.periods.size()]);
      const auto it = expected.find(h.world().frameCount());
      if (it == expected.end()) continue;
      ++compared;
      ASSERT_EQ(h.dump(), it->second) << "after " << it->first << " steps";
    }
    EXPECT_GT(compared, kSeconds / 3) << "seconds where a displayed frame ended on the second's step";
  }
}

}  // namespace
