// The first-start step on a save whose marker was damaged: a played save
// keeps its progress, and a new one still gets every default.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/common/first_start.h"
#include "tests/kit/prefs_support.h"

namespace {

using kit::QuietLog;

// "LevelAkvar" stored as an int used to read as "" on every launch, so the
// step reset the level and the coins every time the game started.
TEST(FirstStartDamagedMarker, APlayedSaveKeepsItsProgressAcrossLaunches) {
  kit::TempDir tmp;
  QuietLog log;
  {
    eng::PrefStore prefs(log);
    prefs.open(tmp.save());
    prefs.setInt("LevelAkvar", 1);
    prefs.setInt("Level", 50);
    prefs.setInt("CharacterLevel", 20);
    prefs.setInt("50", 1);
    prefs.setFloat("Coin", 5000.0f);
    prefs.setInt("Soundoikopkopopl", 0);
    prefs.setString("WinFirstNow", "x");  // unusable: gets its default
  }
  for (int launch = 0; launch < 2; ++launch) {
    eng::PrefStore prefs(log);
    prefs.open(tmp.save());
    game::runFirstStartStep(prefs);
    EXPECT_EQ(prefs.getString("LevelAkvar"), "Abcd");
    EXPECT_EQ(prefs.getInt("Level"), 50);
    EXPECT_EQ(prefs.getInt("CharacterLevel"), 20);
    EXPECT_EQ(prefs.getFloat("Coin"), 5000.0f);
    EXPECT_EQ(prefs.getInt("Soundoikopkopopl"), 0);
    EXPECT_EQ(prefs.getInt("Musicjgfjfjjk"), 1);  // missing: gets its default
    EXPECT_EQ(prefs.getFloat("WinFirstNow"), 0.0f);
    EXPECT_EQ(prefs.getFloat("WinFirstCount"), 10.0f);
    EXPECT_FALSE(prefs.hasKey("1")) << "a second current level";
  }
}

TEST(FirstStartDamagedMarker, ASaveWithoutProgressGetsEveryDefault) {
  QuietLog log;
  eng::PrefStore prefs(log);
  prefs.setInt("LevelAkvar", 7);
  prefs.setInt("Musicjgfjfjjk", 0);
  game::runFirstStartStep(prefs);
  EXPECT_EQ(prefs.getString("LevelAkvar"), "Abcd");
  EXPECT_EQ(prefs.getInt("Level"), 1);
  EXPECT_EQ(prefs.getInt("1"), 1);
  EXPECT_EQ(prefs.getFloat("Coin"), 0.0f);
  EXPECT_EQ(prefs.getInt("Musicjgfjfjjk"), 1);
}

}  // namespace
