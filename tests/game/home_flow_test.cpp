// The home screen and the level select in whole runs of the real binary:
// a fresh save, then a player at level 3 who loses, goes home, picks level 2
// from the level select and plays it. Checked from outside through the
// script's dumps and --dump-state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using nlohmann::json;
using kit::ProcessResult;
using kit::runGame;
using kit::TempFolder;

// Runs the game headless on `save` with `script`; every JSON line of its output, in order.
std::vector<json> play(const TempFolder& work, const std::string& save, const std::string& script) {
  const std::string scriptPath = (work.path() / "script.txt").string();
  std::ofstream(scriptPath) << script;
  const ProcessResult r =
      runGame({"--headless", "--save-dir", save, "--script", scriptPath, "--dump-state", "--seed", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<json> dumps;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') dumps.push_back(json::parse(line, nullptr, false));
  return dumps;
}

json pref(const json& dump, const std::string& key) {
  const json& prefs = dump["prefs"];
  return prefs.contains(key) ? prefs[key]["value"] : json();
}
bool shown(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return true;
  return false;
}
std::string text(const json& dump, const std::string& path) {
  const json& texts = dump["texts"];
  return texts.contains(path) ? texts[path].get<std::string>() : "(not shown)";
}

TEST(HomeFlow, FirstStartThenLoseGoHomeChooseALevelAndPlay) {
  TempFolder work;
  const std::string save = (work.path() / "save").string();

  // A fresh install: the defaults, level 1 open in the level select.
  {
    const std::vector<json> d = play(work, save,
                                     "frames 2\n"
                                     "click HomeCanvas/LevelBtn\n"
                                     "frames 1\n"
                                     "dump\n");
    ASSERT_EQ(d.size(), 2u);
    const json& first = d[0];
    EXPECT_EQ(first["scene"], 0);
    EXPECT_EQ(pref(first, "LevelAkvar"), "Abcd");
    EXPECT_EQ(pref(first, "Level"), 1);
    EXPECT_EQ(pref(first, "1"), 1);
    EXPECT_EQ(pref(first, "Soundoikopkopopl"), 1);
    EXPECT_EQ(pref(first, "WinFirstCount"), 10.0);
    EXPECT_EQ(text(first, "LevelCanvas/Panel/Pages/Page1/1/Number"), "1");
    EXPECT_EQ(text(first, "LevelCanvas/Panel/Pages/Page1/2/Number"), "(not shown)") << "locked";
  }

  // Progress as two wins leave it, written the way the script can.
  play(work, save,
       "set-pref 1 int 2\n"
       "set-pref 2 int 2\n"
       "set-pref 3 int 1\n"
       "set-pref Level int 3\n"
       "frames 1\n");

  // The arrow starts in the fail zone: a tap at once loses.
  const std::vector<json> d = play(work, save,
                                   "frames 2\n"
                                   "click HomeCanvas/PlayBtn\n"
                                   "frames 2\n"
                                   "tap\n"
                                   "wait 1.5\n"
                                   "dump\n"
                                   "click LevelFailedCanvas/LevelFailed/Panel/HomeBtn\n"
                                   "frames 2\n"
                                   "dump\n"
                                   "click HomeCanvas/LevelBtn\n"
                                   "frames 1\n"
                                   "dump\n"
                                   "click LevelCanvas/Panel/Pages/Page1/2/Number\n"
                                   "frames 20\n"
                                   "tap\n"
                                   "wait 5\n");
  ASSERT_EQ(d.size(), 4u);
  const json& lost = d[0];
  EXPECT_EQ(lost["scene"], 1);
  EXPECT_TRUE(shown(lost, "LevelFailedCanvas/LevelFailed"));
  EXPECT_EQ(pref(lost, "Level"), 3);

  const json& home = d[1];
  EXPECT_EQ(home["scene"], 0);
  EXPECT_EQ(text(home, "HomeCanvas/LevelBanner/LevelText"), "LEVEL 3");
  EXPECT_EQ(pref(home, "FillLevelUi"), 0.0);
  EXPECT_TRUE(shown(home, "HomeCanvas"));
  EXPECT_FALSE(shown(home, "LevelCanvas"));

  const json& select = d[2];
  EXPECT_TRUE(shown(select, "LevelCanvas"));
  EXPECT_FALSE(shown(select, "HomeCanvas"));
  for (const char* n : {"1", "2", "3"})
    EXPECT_EQ(text(select, std::string("LevelCanvas/Panel/Pages/Page1/") + n + "/Number"), n);
  EXPECT_EQ(text(select, "LevelCanvas/Panel/Pages/Page1/4/Number"), "(not shown)");

  const json& played = d[3];
  EXPECT_EQ(played["scene"], 1);
  EXPECT_EQ(pref(played, "Level"), 2);
  EXPECT_EQ(pref(played, "3"), 2);
  EXPECT_EQ(pref(played, "2"), 1);
  EXPECT_EQ(pref(played, "1"), 2);
  EXPECT_EQ(pref(played, "CharacterLevel"), 1);
  EXPECT_EQ(text(played, "UiCanvas/SafeArea/LevelBanner/LevelText"), "LEVEL 2");
  EXPECT_GT(pref(played, "FillLevelUi").get<double>(), 0.0) << "the second stop scored";
  EXPECT_GT(pref(played, "Coin").get<double>(), 0.0);
}

}  // namespace
