// Two games in one process, side by side, each with a save of its own: the
// same script gives the same end in both, and the same as a game played
// alone. Whatever the game keeps (pending rewards, the double-score
// countdown, which service instance holds its job) belongs to its world; a
// record shared between them would make one world's video pay in the other,
// one world's service look like a copy in the other, or the countdown run
// twice as fast.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using nlohmann::json;

// The whole economy loop with every rewarded offer: buy, a store background
// by video, the double-score period by video, a stop, a win and its 5X.
const char* const kScript = R"(wait 3
set-pref Coin float 1000
click HomeCanvas/StoreBtn
click StoreCanvas/SafeArea/Panel/Grid/Card4/Theme-4/BuyBtn
click StoreCanvas/SafeArea/Panel/Grid/Card5/Theme-5/WatchAdBtn
wait 6
click AdOverlay/Close
wait 2
back
wait 1
click HomeCanvas/PlayBtn
wait 2
click UiCanvas/SafeArea/UiADBtn
wait 6
click AdOverlay/Close
wait 2
tap
wait 3
set-pref FillLevelUi float 1
wait 8
click LevelComplateCanvas/LevelComplate/Panel/AdWinBtn
wait 6
click AdOverlay/Close
wait 3
)";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// The top-level keys of the dump on which `a` and `b` differ: the whole
// dumps are too long to read in a failure.
std::string differingKeys(const json& a, const json& b) {
  std::string out;
  for (const auto& [key, value] : a.items())
    if (!b.contains(key) || b[key] != value) out += key + " ";
  for (const auto& [key, value] : b.items())
    if (!a.contains(key)) out += key + " ";
  return out;
}

TEST(TwoWorlds, SideBySideOnTheirOwnSavesOneScriptEndsAlikeAndAsAGamePlayedAlone) {
  kit::GameHarness first, second;  // each on a fresh save folder of its own
  ASSERT_NE(first.saveDir(), second.saveDir());
  // Line by line in turn, so each world's frames fall between the other's.
  for (const std::string& line : lines(kScript)) {
    SCOPED_TRACE(line);
    first.script(line);
    second.script(line);
  }
  const json a = first.dump(), b = second.dump();

  // The run did what the script asks: three videos watched and paid.
  EXPECT_EQ(a["ads"]["rewarded"]["rewards"], 3);
  EXPECT_EQ(a["prefs"]["BackgroundNo"]["value"], "Theme-5") << "the store's video paid";
  EXPECT_EQ(a["prefs"]["Theme-5"]["value"], "isa");
  EXPECT_GT(a["prefs"]["TimerDouble"]["value"].get<double>(), 30) << "the double-score period runs";
  EXPECT_GT(a["prefs"]["Coin"]["value"].get<double>(), 1000 - 500 + 100) << "the 5X paid its 100 coins";

  EXPECT_TRUE(a == b) << "the two worlds differ in: " << differingKeys(a, b);

  kit::GameHarness alone;
  alone.script(kScript);
  const json c = alone.dump();
  EXPECT_TRUE(c == a) << "side by side and alone differ in: " << differingKeys(c, a);
}

}  // namespace
