// The shared helpers every screen leans on: rounding, number text, the
// key families and the first-start step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/common/first_start.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"
#include "game/common/surviving_singleton.h"
#include "tests/kit/engine_fixture.h"

namespace {

struct RoundCase {
  float in;
  float out;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  // 2.4999998f and 2.5000002f are the floats directly beside 2.5, so they must go to the nearer
  // whole number and not be treated as halves. 8388607.5f is the largest float with a fraction; it
  // lies between 8388607 and 8388608 and goes to the even one. The sign of a zero result is not
  // checked, because -0 and 0 compare equal.
  const RoundCase cases[] = {
      {2.5f, 2},    {3.5f, 4},     {-2.5f, -2},   {4.5f, 4},    {12.5f, 12},   {353.5f, 354},
      {359.6f, 360}, {0.5f, 0},    {1.5f, 2},     {-0.5f, -0},  {-1.5f, -2},   {5.5f, 6},
      {13.5f, 14},  {26.5f, 26},   {318.5f, 318}, {41.5f, 42},  {42.5f, 42},   {0.4f, 0},
      {2.4999998f, 2}, {2.5000002f, 3}, {-3.7f, -4}, {7.0f, 7},   {1e9f, 1e9f},  {8388607.5f, 8388608},
  };
  for (const auto& c : cases) EXPECT_EQ(game::RoundHalfEven(c.in), c.out) << "RoundHalfEven(" << c.in << ")";
}

TEST(RoundHalfEven, NonFiniteValuesPassThrough) {
  // NaN is unequal even to itself, so it needs isnan where infinity can be compared directly.
  EXPECT_TRUE(std::isnan(game::RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(game::RoundHalfEven(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
}

TEST(NumberText, WholeFloatsHaveNoDecimalPointOthersAreShortest) {
  // Shortest means the fewest digits that still read back as the same float: 0.1f is stored
  // slightly off 0.1 but must print as "0.1". Negative zero loses its sign.
  const std::pair<float, const char*> cases[] = {
      {7.0f, "7"},   {0.0f, "0"},       {-0.0f, "0"},   {123.0f, "123"}, {0.1f, "0.1"},
      {123.4f, "123.4"}, {-2.5f, "-2.5"}, {0.3f, "0.3"}, {10.1f, "10.1"}, {1.0e-3f, "0.001"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(game::NumberText(value), text) << value;
  EXPECT_EQ(game::NumberText(31), "31");
}

// A round balance is where shortest-text printing would pick an exponent.
TEST(NumberText, LargeWholeNumbersAreWrittenInPlainDigits) {
  // For 100000 the form "1e+05" has five characters against six, so a shortest-form printer would
  // choose it; for 10000 both have five. 16777216 is 2 to the power 24, beyond which floats skip
  // some whole numbers.
  const std::pair<float, const char*> cases[] = {
      {10000.0f, "10000"},       {100000.0f, "100000"},     {1000000.0f, "1000000"},
      {-100000.0f, "-100000"},   {16777216.0f, "16777216"}, {1e9f, "1000000000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(game::NumberText(value), text) << value;
  EXPECT_EQ(game::NumberText(100000.0), "100000");
  // Small values must avoid the exponent as well: "1e-04" would be shorter than "0.0001".
  EXPECT_EQ(game::NumberText(0.0001f), "0.0001");
  EXPECT_EQ(game::NumberText(-4), "-4");
}

TEST(Keys, LevelKeysAreBareDecimalText) {
  EXPECT_EQ(game::keys::levelKey(1), "1");
  EXPECT_EQ(game::keys::levelKey(10), "10");
  EXPECT_EQ(game::keys::levelKey(31), "31");
}

TEST(Keys, BackgroundNamesAndNumbers) {
  EXPECT_EQ(game::keys::backgroundName(0), "Theme-0");
  EXPECT_EQ(game::keys::backgroundName(11), "Theme-11");
  struct Case {
    const char* name;
    bool ok;
    int number;
  };
  // Everything after the dash has to be digits and there must be at least one, so "Theme-3a" is
  // refused as a whole and not read as 3.
  const Case cases[] = {{"Theme-0", true, 0}, {"Theme-7", true, 7}, {"Theme-12", true, 12},
                        {"Theme-", false, 0}, {"Theme-x", false, 0}, {"Theme-3a", false, 0}, {"", false, 0}};
  for (const auto& c : cases) {
    // Starting at -1 makes a success that never writes the number fail, even for "Theme-0". After
    // a refusal the value is left unchecked, so callers should look at the result first.
    int n = -1;
    EXPECT_EQ(game::keys::backgroundNumber(c.name, n), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(n, c.number) << c.name;
    }
  }
}

TEST(FirstStart, WritesTheDefaultsWithTheMarkerLast) {
  eng::Log log;
  log.setSink(nullptr);
  eng::PrefStore prefs(log);
  game::runFirstStartStep(prefs);
  EXPECT_EQ(prefs.getFloat("FillLevelUi"), 0);
  EXPECT_EQ(prefs.getInt("Level"), 1);
  EXPECT_EQ(prefs.getInt("CharacterLevel"), 1);
  // The level's own key, the bare text of Level's value 1, is set along with Level.
  EXPECT_EQ(prefs.getInt("1"), 1);
  EXPECT_EQ(prefs.getInt("Soundoikopkopopl"), 1);
  EXPECT_EQ(prefs.getInt("Musicjgfjfjjk"), 1);
  EXPECT_EQ(prefs.getInt("Vibrationlkdsdkl"), 1);
  EXPECT_EQ(prefs.getFloat("WinFirstCount"), 10);
  EXPECT_EQ(prefs.getFloat("WinFirstNow"), 0);
  EXPECT_EQ(prefs.getFloat("Coin"), 0);
  EXPECT_EQ(prefs.getString("LevelAkvar"), "Abcd");
  for (const char* absent : {"handfinger", "adsRty", "OnFirstBg", "BuyValue", "TempBg", "TimerDouble"})
    EXPECT_FALSE(prefs.hasKey(absent)) << absent;
}

TEST(FirstStart, ALaterStartWritesNothing) {
  eng::Log log;
  log.setSink(nullptr);
  eng::PrefStore prefs(log);
  // An intact marker is all the step needs to see. The save lacks several defaults on purpose, and
  // the checks below show that they are not filled in, unlike on a save with a damaged marker.
  prefs.setString("LevelAkvar", "Abcd");
  prefs.setInt("Level", 7);
  prefs.setFloat("Coin", 123.4f);
  game::runFirstStartStep(prefs);
  EXPECT_EQ(prefs.getInt("Level"), 7);
  EXPECT_EQ(prefs.getFloat("Coin"), 123.4f);
  EXPECT_FALSE(prefs.hasKey("Soundoikopkopopl"));
  EXPECT_FALSE(prefs.hasKey("1"));
}

}  // namespace

// --- the surviving-singleton rule --------------------------------------------

namespace {

// Follows the full life of a surviving singleton: it claims the job on waking, learns on starting
// whether it keeps it, and gives it up when destroyed. The shared instance member is constexpr and
// cannot change, so the current holder is always asked for through a world.
class Keeper final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "Keeper"; }
  static constexpr game::SurvivingSingleton<Keeper> instance{};
  void awake() override { instance.claim(*this); }
  void start() override { kept = instance.keep(*this); }
  void onDestroy() override { instance.release(*this); }
  // Remembers the answer from start(), so a test can tell a keeper from a copy.
  bool kept = false;
};

TEST(SurvivingSingleton, OneInstancePerRunWhateverOrderTheCopiesWakeIn) {
  eng::testing::EngineFixture fx;
  // Two woken in the same frame, before either starts: the first to start keeps the job.
  Keeper* first = fx.world.createObject("A")->addComponent<Keeper>();
  // No frame has run yet, so neither object has started and A's claim is still undecided when B is
  // added.
  fx.world.createObject("B")->addComponent<Keeper>();
  fx.frame();
  fx.frame();
  EXPECT_EQ(Keeper::instance.get(fx.world), first);
  EXPECT_TRUE(first->gameObject().isPersistent());
  EXPECT_EQ(fx.world.find("B"), nullptr) << "the later one went as a copy";
  // One made after the first has started goes at once.
  fx.world.createObject("C")->addComponent<Keeper>();
  fx.frame();
  EXPECT_EQ(fx.world.find("C"), nullptr);
  EXPECT_EQ(Keeper::instance.get(fx.world), first);
  // Once the keeper is gone, the next one takes over.
  fx.world.destroy(&first->gameObject());
  fx.frame();
  // The job is empty between keepers: release() in onDestroy clears it, and first must not be used
  // from here on.
  EXPECT_EQ(Keeper::instance.get(fx.world), nullptr);
  Keeper* next = fx.world.createObject("D")->addComponent<Keeper>();
  fx.frame();
  EXPECT_EQ(Keeper::instance.get(fx.world), next);
}

// Which instance holds the job is its world's: a service kept in one world
// is no reason for another world's first instance to go as a copy.
TEST(SurvivingSingleton, EachWorldKeepsItsOwnInstance) {
  eng::testing::EngineFixture one, two;
  Keeper* first = one.world.createObject("A")->addComponent<Keeper>();
  one.frame();
  // Made only after the first world's keeper has started. If the holder were shared between
  // worlds, this one would be taken for a late copy and removed, as C is in the test above.
  Keeper* second = two.world.createObject("A")->addComponent<Keeper>();
  two.frame();
  EXPECT_EQ(Keeper::instance.get(one.world), first);
  EXPECT_EQ(Keeper::instance.get(two.world), second);
  EXPECT_TRUE(second->kept);
  EXPECT_NE(two.world.find("A"), nullptr);
}

}  // namespace
