// Whole-process checks: the real binary plays a scripted win and a scripted
// loss on the game scene and reports through --dump-state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using nlohmann::json;

// A save as the home scene leaves it after the first start, at level 3.
constexpr const char* kSave = R"(set-pref LevelAkvar string Abcd
set-pref Level int 3
set-pref 3 int 1
set-pref 2 int 2
set-pref 1 int 2
set-pref CharacterLevel int 5
set-pref WinFirstCount float 10
set-pref WinFirstNow float 0
set-pref Coin float 12
set-pref Soundoikopkopopl int 1
set-pref BackgroundNo string Theme-4
)";

class WholeProcess : public ::testing::Test {
 protected:
  // Runs the game headless on scene 1 with `script`; returns every JSON line it printed.
  std::vector<json> run(const std::string& script) {
    const auto file = dir.path() / "play.txt";
    std::ofstream(file) << kSave << script;
    const kit::ProcessResult r =
        kit::runGame({"--headless", "--scene", "1", "--seed", "3", "--save-dir", (dir.path() / "save").string(),
                                  "--script", file.string(), "--dump-state"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> dumps;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) dumps.push_back(json::parse(line, nullptr, false));
    return dumps;
  }
  static json pref(const json& dump, const std::string& key) { return dump["prefs"].value(key, json{})["value"]; }
  static bool hasText(const json& dump, const std::string& text) {
    for (const auto& [path, shown] : dump["texts"].items())
      if (shown == text) return true;
    return false;
  }

  kit::TempFolder dir;
};

TEST_F(WholeProcess, AScriptedWinCreditsTheLevelAndCountsThePercentage) {
  // The arrow leaves 57 turning down; the 32nd frame's stop rounds to 360, the
  // perfect zone. A nearly full bar fills during that run.
  const auto dumps = run("frames 1\nset-pref FillLevelUi float 0.95\nframes 30\ntap\nwait 8\n");
  ASSERT_EQ(dumps.size(), 1u);
  const json& end = dumps.back();
  EXPECT_EQ(end["scene"], 1);
  EXPECT_EQ(pref(end, "Level"), 4);
  EXPECT_EQ(pref(end, "3"), 2);
  EXPECT_EQ(pref(end, "4"), 1);
  EXPECT_EQ(pref(end, "CharacterLevel"), 6);
  EXPECT_EQ(pref(end, "FillLevelUi"), 0);
  EXPECT_EQ(pref(end, "WinFirstCount"), 20);
  EXPECT_NEAR(pref(end, "WinFirstNow").get<double>(), 10.1, 1e-4);
  EXPECT_GT(pref(end, "Coin").get<double>(), 12.9);
  EXPECT_EQ(pref(end, "handfinger"), "handxyz");
  EXPECT_TRUE(hasText(end, "LEVEL COMPLETE!"));
  EXPECT_EQ(end["texts"].value("LevelComplateCanvas/LevelComplate/Panel/CompleteText", ""), "10 %");
  EXPECT_FALSE(end["texts"].contains("UiCanvas/SafeArea/LevelBanner/LevelText")) << "the overlay is hidden";
}

TEST_F(WholeProcess, AScriptedLossShowsTheLosePanelAndRetryStartsAfresh) {
  const auto dumps = run(
      "set-pref WinFirstNow float 42.7\nframes 3\ntap\nwait 2\ndump\n"
      "click LevelFailedCanvas/LevelFailed/Panel/RetryBtn\nframes 2\n");
  ASSERT_EQ(dumps.size(), 2u);
  const json& lost = dumps.front();
  EXPECT_TRUE(hasText(lost, "LEVEL FAILED"));
  EXPECT_EQ(lost["texts"].value("LevelFailedCanvas/LevelFailed/Panel/FailedText", ""), "42 %");
  EXPECT_EQ(lost["texts"].value("MeterCanvas/ScorePlate/MeterText", ""), "0");
  EXPECT_EQ(pref(lost, "Level"), 3);

  const json& retried = dumps.back();
  EXPECT_EQ(retried["scene"], 1);
  EXPECT_EQ(pref(retried, "adsRty"), 1);
  EXPECT_FALSE(hasText(retried, "LEVEL FAILED"));
  EXPECT_EQ(retried["texts"].value("UiCanvas/SafeArea/LevelBanner/LevelText", ""), "LEVEL 3");
  EXPECT_EQ(pref(retried, "Level"), 3);
}

}  // namespace
