// The zone table through the real meter: every rounded stop angle from 0 to
// 360 is tapped on the real game scene, and what the stop earns (meter text,
// fill weight, coins per tick, the lose panel) is read back from the screen
// and the store.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "game/common/first_start.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "tests/kit/game_harness.h"

namespace {

namespace keys = game::keys;
constexpr std::string_view kUntouched = "7";  // a meter text no stop writes

enum class Expect { None, Fail, Z20, Z50, Z80, Z100 };

// The table as the game's design states it: whole-number ranges of the
// rounded angle, independent of how the meter tests them.
Expect ExpectedZone(int r) {
  if (r >= 42 && r <= 57) return Expect::Fail;
  if (r >= 27 && r <= 41) return Expect::Z20;
  if (r >= 14 && r <= 26) return Expect::Z50;
  if (r >= 6 && r <= 13) return Expect::Z80;
  if (r >= 0 && r <= 5) return Expect::Z100;
  if (r >= 354 && r <= 360) return Expect::Z100;
  if (r >= 346 && r <= 353) return Expect::Z80;
  if (r >= 334 && r <= 345) return Expect::Z50;
  if (r >= 319 && r <= 333) return Expect::Z20;
  if (r >= 302 && r <= 318) return Expect::Fail;
  return Expect::None;
}

struct Earned {
  std::string meterText;
  float fillPerTick;
  game::Millicoins coinsPerTick;  // thousandths of a coin
};

// What a stop in each zone shows and pays per tick (fill weight / 400).
Earned EarnedBy(Expect zone) {
  switch (zone) {
    case Expect::Z100: return {"100", 0.5f / 400, 25};
    case Expect::Z80: return {"80", 0.4f / 400, 20};
    case Expect::Z50: return {"50", 0.3f / 400, 15};
    case Expect::Z20: return {"20", 0.2f / 400, 10};
    case Expect::Fail: return {"0", 0, 0};
    case Expect::None: break;
  }
  return {std::string(kUntouched), 0, 0};  // unchanged: the text the test put there
}

const char* Name(Expect z) {
  switch (z) {
    case Expect::None: return "no zone";
    case Expect::Fail: return "fail zone";
    case Expect::Z20: return "zone 20";
    case Expect::Z50: return "zone 50";
    case Expect::Z80: return "zone 80";
    case Expect::Z100: return "zone 100";
  }
  return "?";
}

class MeterStop : public ::testing::Test {
 protected:
  void SetUp() override { game::runFirstStartStep(h.prefs()); }

  // A fresh game scene whose arrow stands at `angle`, held there (Speed 0)
  // so the tap classifies exactly that angle; the meter shows "7" so an
  // untouched meter text can be told apart.
  void stopAt(float angle) {
    h.world().loadSceneNow(1);
    h.frames(1);
    game::Rotation* meter = h.live<game::Rotation>();
    ASSERT_NE(meter, nullptr);
    meter->Speed = 0;
    meter->gameObject().setAngle(angle);
    h.live<game::UiManager>()->MeterText->text = std::string(kUntouched);
    fillBefore = h.prefs().getFloat(keys::FillLevelUi);
    coinsBefore = game::ReadCoins(h.prefs());
    h.tap();
  }
  std::string meterText() { return h.live<game::UiManager>()->MeterText->text; }
  bool losePanelUp() { return h.live<game::UiManager>()->LevelFailed->activeSelf(); }

  // The first tick pays at the previous stop's rate (nothing, in a fresh
  // scene); the second shows the zone's own rate.
  void checkRun(const Earned& earned, const std::string& what) {
    const float fillAfterFirst = h.prefs().getFloat(keys::FillLevelUi);
    const game::Millicoins coinsAfterFirst = game::ReadCoins(h.prefs());
    EXPECT_EQ(fillAfterFirst, fillBefore) << what;
    EXPECT_EQ(coinsAfterFirst, coinsBefore) << what;
    h.frames(1);
    EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), fillAfterFirst + earned.fillPerTick) << what;
    EXPECT_EQ(game::ReadCoins(h.prefs()), coinsAfterFirst + earned.coinsPerTick) << what;
  }

  kit::GameHarness h;  // on the home scene until a test enters the game
  float fillBefore = 0;
  game::Millicoins coinsBefore = 0;
};

TEST_F(MeterStop, EveryRoundedAngleFallsInItsZone) {
  for (int r = 0; r <= 360; ++r) {
    // 360 is the rounding of 359.5 and up; the engine never reports 360 itself.
    const float angle = r == 360 ? 359.6f : static_cast<float>(r);
    const Expect zone = ExpectedZone(r);
    const Earned earned = EarnedBy(zone);
    const std::string what = "rounded angle " + std::to_string(r) + " (" + Name(zone) + ")";
    stopAt(angle);
    EXPECT_EQ(meterText(), earned.meterText) << what;
    if (zone == Expect::Fail || zone == Expect::None) {
      h.frames(70);  // past the lose panel's second
      EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), fillBefore) << what;
      EXPECT_EQ(game::ReadCoins(h.prefs()), coinsBefore) << what;
      EXPECT_EQ(losePanelUp(), zone == Expect::Fail) << what;
    } else {
      checkRun(earned, what);
      h.frames(70);
      EXPECT_FALSE(losePanelUp()) << what;
    }
    if (::testing::Test::HasFailure()) break;  // one clear report, not 361
  }
}

struct EdgeCase {
  float angle;
  Expect zone;
};

TEST_F(MeterStop, RoundingAtTheZoneEdges) {
  const EdgeCase cases[] = {
      {57.0f, Expect::Fail},   {41.4f, Expect::Z20},    {41.5f, Expect::Fail},   {42.5f, Expect::Fail},
      {4.5f, Expect::Z100},    {5.5f, Expect::Z80},     {12.5f, Expect::Z80},    {13.5f, Expect::Z50},
      {26.5f, Expect::Z50},    {318.5f, Expect::Fail},  {353.5f, Expect::Z100},  {359.6f, Expect::Z100},
      {0.4f, Expect::Z100},    {302.0f, Expect::Fail},  {319.0f, Expect::Z20},   {301.0f, Expect::None},
      {58.0f, Expect::None},   {301.4f, Expect::None},  {301.5f, Expect::Fail},  {57.5f, Expect::None},
  };
  for (const EdgeCase& c : cases) {
    const std::string what = "angle " + std::to_string(c.angle) + " (" + Name(c.zone) + ")";
    stopAt(c.angle);
    EXPECT_EQ(meterText(), EarnedBy(c.zone).meterText) << what;
    if (c.zone != Expect::Fail && c.zone != Expect::None) checkRun(EarnedBy(c.zone), what);
    h.frames(70);
    EXPECT_EQ(losePanelUp(), c.zone == Expect::Fail) << what;
  }
}

}  // namespace
