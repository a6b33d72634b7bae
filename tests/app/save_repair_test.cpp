// A save holding values no build of the game writes, opened by the real
// binary: numbers of the other type that mean the same number are read as
// that number; values that cannot be what their key means (a balance that is
// not a number or below 0, a level below 1) get their first-start value; and
// what was dropped stays in the save's table of dropped values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/pref_store.h"
#include "tests/kit/game_harness.h"
#include "tests/kit/prefs_support.h"

namespace {

using nlohmann::json;

struct Repair {
  const char* name;
  std::function<void(eng::PrefStore&)> damage;  // over a save at level 50 with 982.19 coins
  json level;                                   // what the dump shows after the start
  json coin;                                    // "Coin" in the dump
  const char* shown;                            // the home screen's coin text
  const char* droppedKey;                       // kept aside, or nullptr
};

class SaveRepair : public testing::TestWithParam<Repair> {};

TEST_P(SaveRepair, TheGameStartsFromWhatTheSaveMeans) {
  const Repair& c = GetParam();
  kit::TempDir tmp;
  {
    kit::QuietLog log;
    eng::PrefStore store(log);
    store.open(tmp.save());
    store.setString("LevelAkvar", "Abcd");
    store.setInt("Level", 50);
    store.setInt("50", 1);
    store.setFloat("Coin", 982.19f);
    c.damage(store);
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first start" : "next start");
    const kit::ProcessResult r =
        kit::runGame({"--headless", "--frames", "2", "--save-dir", tmp.save().string(), "--dump-state"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json state = kit::lastJsonLine(r.out);
    ASSERT_FALSE(state.is_discarded()) << r.out;
    EXPECT_EQ(state["prefs"]["Level"], (json{{"type", "int"}, {"value", c.level}})) << r.err;
    EXPECT_EQ(state["prefs"]["Coin"], (json{{"type", "float"}, {"value", c.coin}})) << r.err;
    EXPECT_EQ(state["texts"]["HomeCanvas/CoinCounter/CoinText"], c.shown);
    const bool damaged = c.droppedKey != nullptr;
    EXPECT_EQ(r.err.find("Save: \"") != std::string::npos, damaged && run == 0) << r.err;
  }
  const auto dropped = kit::droppedRows(tmp.saveFile());
  EXPECT_EQ(dropped.size(), c.droppedKey ? 1u : 0u);
  if (c.droppedKey) {
    EXPECT_EQ(dropped.count(c.droppedKey), 1u);
  }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveRepair,
    testing::Values(
        Repair{"AnOlderBuildsBalance", [](eng::PrefStore&) {}, 50, 982.19f, "982", nullptr},
        Repair{"IntCoin", [](eng::PrefStore& p) { p.setInt("Coin", 982); }, 50, 982.0f, "982", nullptr},
        Repair{"FloatLevel", [](eng::PrefStore& p) { p.setFloat("Level", 50.0f); }, 50, 982.19f, "982",
               nullptr},
        Repair{"NaNCoin", [](eng::PrefStore& p) { p.setFloat("Coin", kNaN); }, 50, 0.0f, "0", "Coin"},
        Repair{"InfiniteCoin", [](eng::PrefStore& p) { p.setFloat("Coin", kInfinity); }, 50, 0.0f, "0",
               "Coin"},
        Repair{"NegativeCoin", [](eng::PrefStore& p) { p.setFloat("Coin", -5.0f); }, 50, 0.0f, "0", "Coin"},
        Repair{"NegativeLevel", [](eng::PrefStore& p) { p.setInt("Level", -3); }, 1, 982.19f, "982", "Level"},
        Repair{"UnreadableExactBalance",
               [](eng::PrefStore& p) {
                 p.setFloat("Coin", 12.5f);
                 p.setString("CoinMilli", "12x");
               },
               50, 12.5f, "12", "CoinMilli"}),
    [](const testing::TestParamInfo<Repair>& info) { return std::string(info.param.name); });

}  // namespace
