// The progress run of a scoring stop, tick by tick exactly as the game
// computes it: the bar fill in float arithmetic, the coins (doubled while the
// double-score sign is up) in exact thousandths, and the meter's countdown.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "game/common/coin_balance.h"
#include "game/common/first_start.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "tests/kit/game_scene_fixture.h"

namespace {

namespace keys = game::keys;
constexpr int kFps = 60;

// One tick's bar fill for a fill weight: weight / ((0.01 * 10000) * 4), in float.
float FillStep(float weight) {
  const float progressTime = 0.01f;
  const float divisor = progressTime * 10000 * 4;
  return weight / divisor;
}

class ProgressRun : public kit::GameSceneTest {
 protected:
  void SetUp() override {
    game::runFirstStartStep(h.prefs());
    enter();
    meter().Speed = 0;
  }
  void stopAt(float angle) {
    meter().gameObject().setAngle(angle);
    h.tap();
  }
  float fill() { return h.prefs().getFloat(keys::FillLevelUi); }
  game::Millicoins coins() { return game::ReadCoins(h.prefs()); }
};

TEST_F(ProgressRun, EachTickAddsTheZoneRateInFloatUntilWaiterEndsIt) {
  h.prefs().setFloat(keys::Coin, 3.3f);
  stopAt(0);  // zone 100
  // The first tick ran with the rates of the previous stop: none yet.
  float expectFill = 0 + FillStep(0);
  game::Millicoins expectCoins = 3300;
  ASSERT_EQ(fill(), expectFill);
  ASSERT_EQ(coins(), expectCoins);
  int ticks = 1;
  for (int f = 1; f < 5 * kFps; ++f) {
    const float fillBefore = fill();
    h.frames(1);
    if (fill() == fillBefore) break;
    ++ticks;
    expectFill = expectFill + FillStep(0.5f);
    expectCoins = expectCoins + 25;
    ASSERT_EQ(fill(), expectFill) << "tick " << ticks;
    ASSERT_EQ(coins(), expectCoins) << "tick " << ticks;
  }
  EXPECT_EQ(ticks, 4 * kFps) << "one tick per frame for the 4 s of the run";
  EXPECT_EQ(FillStep(0.5f), 0.00125f);
  EXPECT_NEAR(fill(), 0.29875, 1e-5);
  h.frames(2 * kFps);
  EXPECT_EQ(fill(), expectFill) << "an ended run leaves the bar where it is";
}

TEST_F(ProgressRun, TheFirstTickOfARunPaysAtThePreviousStopsRate) {
  stopAt(0);  // zone 100
  h.frames(5 * kFps);
  ASSERT_FALSE(meter().StopArrov);
  const float fillBefore = fill();
  const game::Millicoins coinsBefore = coins();
  stopAt(30);  // zone 20
  EXPECT_EQ(fill(), fillBefore + FillStep(0.5f));
  EXPECT_EQ(coins(), coinsBefore + 25);
  const float fillAfterFirst = fill();
  const game::Millicoins coinsAfterFirst = coins();
  h.frames(1);
  EXPECT_EQ(fill(), fillAfterFirst + FillStep(0.2f));
  EXPECT_EQ(coins(), coinsAfterFirst + 10);
  EXPECT_EQ(FillStep(0.2f), 0.0005f);
}

TEST_F(ProgressRun, TheMeterCountsDownToZeroIn230Ticks) {
  stopAt(30);  // zone 20
  ASSERT_EQ(ui().MeterText->text, "20");
  // The countdown in float, each step's quotient taken in double.
  float value = 20;
  for (int tick = 1; tick <= 4 * kFps - 1; ++tick) {
    h.frames(1);
    value = value + static_cast<float>(20 / -230.0);
    if (value <= 0) value = 0;
    const std::string expected = game::NumberText(game::RoundHalfEven(value));
    ASSERT_EQ(ui().MeterText->text, expected) << "tick " << tick << " after the first";
    if (tick == 5) {
      EXPECT_EQ(expected, "20");
    } else if (tick == 6) {
      EXPECT_EQ(expected, "19");
    } else if (tick == 115) {
      EXPECT_EQ(expected, "10");
    } else if (tick >= 230) {
      EXPECT_EQ(expected, "0");
    }
  }
  h.frames(kFps);  // released at 5 s
  EXPECT_EQ(ui().MeterText->text, "0");
}

TEST_F(ProgressRun, CoinsAreDoubledOnlyWhileTheDoubleScoreSignIsUp) {
  stopAt(0);
  h.frames(2);
  eng::GameObject* sign = ui().UiADBtn->child(1);
  ASSERT_NE(sign, nullptr);
  game::Millicoins before = coins();
  sign->setActive(true);
  h.frames(1);
  EXPECT_EQ(coins(), before + 50);
  before = coins();
  h.frames(1);
  EXPECT_EQ(coins(), before + 50);
  before = coins();
  sign->setActive(false);  // the period ended
  h.frames(1);
  EXPECT_EQ(coins(), before + 25);
}

TEST_F(ProgressRun, StopsOutsideTheScoringZonesStartNoRun) {
  for (const float angle : {50.0f, 305.0f, 120.0f}) {
    h.world().loadSceneNow(1);
    h.frames(1);
    meter().Speed = 0;
    const float fillBefore = fill();
    const game::Millicoins coinsBefore = coins();
    stopAt(angle);
    h.frames(4 * kFps);
    EXPECT_EQ(fill(), fillBefore) << angle;
    EXPECT_EQ(coins(), coinsBefore) << angle;
  }
}

// Coins are counted exactly at every balance a player can save up to: a
// float balance paid ticks 2-17 % wrong from 8,000 coins, overpaid by half
// at 131,072 and paid nothing at all from 524,288. A balance that an older
// build left as a float is taken as it stands.
TEST_F(ProgressRun, EveryTickPaysExactlyItsAmountAtAnyBalance) {
  stopAt(0);  // zone 100; from its second tick on each tick pays 0.025
  h.frames(1);
  for (const double balance : {0.0, 8000.0, 131072.0, 600000.0, 1e9}) {
    SCOPED_TRACE(balance);
    h.prefs().setFloat(keys::Coin, static_cast<float>(balance));  // as an older build saved it
    const game::Millicoins start = static_cast<game::Millicoins>(balance) * 1000;
    h.frames(1);
    EXPECT_EQ(coins(), start + 25);
    ui().UiADBtn->child(1)->setActive(true);  // the double-score period
    h.frames(1);
    EXPECT_EQ(coins(), start + 75);
    ui().UiADBtn->child(1)->setActive(false);
    for (int tick = 0; tick < 37; ++tick) h.frames(1);
    EXPECT_EQ(coins(), start + 1000) << "forty ticks: one coin";
    EXPECT_EQ(ui().CoinScoreText->text, game::NumberText(balance + 1));
    EXPECT_EQ(h.prefs().getFloat(keys::Coin), static_cast<float>(balance + 1))
        << "the float beside the exact count is its nearest value";
  }
}

}  // namespace
