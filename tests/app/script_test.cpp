// The script format: every command read into its typed action, and the
// errors that stop a run before its first frame.
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

namespace s = app::script;

// Reads a command's action as type T. A wrong type is reported with the command's script line, but
// the test goes on: ASSERT macros need a function returning void, so this one adds a failure and
// hands back a default T.
template <class T>
const T& as(const app::ScriptCommand& c) {
  const T* action = std::get_if<T>(&c.action);
  if (action == nullptr) ADD_FAILURE() << "line " << c.line << " holds another action";
  // Static because a reference to it is returned; a local would be gone by the time the caller
  // reads it. T must be default constructible for this.
  static const T none{};
  return action != nullptr ? *action : none;
}

TEST(Script, ParsesEveryCommandIntoItsTypedAction) {
  const auto parsed = app::parseScript(
      "# a comment\n"
      "wait 1.5\n"
      "frames 10   # trailing comment\n"
      "\n"
      "tap\n"
      "tap 540 1500\n"
      "click UiCanvas/SafeArea/HomeBtn\n"
      "back\n"
      "set-pref Coin float 250.5\n"
      "set-pref Level int -3\n"
      "set-pref BackgroundNo string Theme-3  with spaces \n"
      "set-pref Empty string\n"
      "offline\n"
      "online\n"
      "dump\n"
      "screenshot out.png\n"
      "ads-knob rewarded.fill 0\n");
  // Fatal, since the result is dereferenced next and a failed parse holds no commands.
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  const auto& c = *parsed;
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_DOUBLE_EQ(as<s::Wait>(c[0]).seconds, 1.5);
  EXPECT_EQ(as<s::Frames>(c[1]).count, 10);
  // A bare tap carries no position, which is different from a tap at 0, 0.
  EXPECT_FALSE(as<s::Tap>(c[2]).at.has_value());
  ASSERT_TRUE(as<s::Tap>(c[3]).at.has_value());
  EXPECT_FLOAT_EQ(as<s::Tap>(c[3]).at->x, 540);
  EXPECT_FLOAT_EQ(as<s::Tap>(c[3]).at->y, 1500);
  EXPECT_EQ(as<s::Click>(c[4]).path, "UiCanvas/SafeArea/HomeBtn");
  EXPECT_TRUE(std::holds_alternative<s::Back>(c[5].action));
  EXPECT_EQ(as<s::SetFloat>(c[6]).key, "Coin");
  EXPECT_FLOAT_EQ(as<s::SetFloat>(c[6]).value, 250.5f);
  EXPECT_EQ(as<s::SetInt>(c[7]).value, -3);
  // A string value runs to the end of the line: the two spaces inside stay, the one at the end is
  // dropped.
  EXPECT_EQ(as<s::SetString>(c[8]).value, "Theme-3  with spaces");
  // Only a string may lack its value and then means empty; "set-pref Coin float" with nothing
  // after it is an error in the next test.
  EXPECT_EQ(as<s::SetString>(c[9]).value, "");
  EXPECT_FALSE(as<s::SetOnline>(c[10]).online);
  EXPECT_TRUE(as<s::SetOnline>(c[11]).online);
  EXPECT_TRUE(std::holds_alternative<s::Dump>(c[12].action));
  EXPECT_EQ(as<s::Screenshot>(c[13]).file, "out.png");
  EXPECT_EQ(c[13].line, 16);
  EXPECT_EQ(as<s::AdsKnob>(c[14]).knob, "rewarded.fill");
  // The knob's value stays text in the command, though its range is already checked while parsing:
  // 1.5 for the same knob is refused below.
  EXPECT_EQ(as<s::AdsKnob>(c[14]).value, "0");
}

TEST(Script, ABadLineNamesItsNumberAndWhatWasExpected) {
  struct Case {
    const char* text;
    int line;
    const char* expected;
  };
  const Case cases[] = {
      {"jump", 1, "a command"},
      {"wait", 1, "wait SECONDS"},
      {"wait -1", 1, "wait SECONDS"},
      {"wait soon", 1, "wait SECONDS"},
      {"wait 1e999", 1, "wait SECONDS"},
      {"wait 1e300", 1, "wait SECONDS (a number from 0 to 10000000)"},  // would never end
      {"wait 10000000.5", 1, "wait SECONDS"},
      {"frames 1000000001", 1, "frames N (a whole number from 0 to 1000000000)"},
      {"frames 2.5", 1, "frames N"},
      {"frames -1", 1, "frames N"},
      {"tap 10", 1, "tap X Y"},
      {"tap a b", 1, "tap X Y"},
      {"tap 1e300 5", 1, "tap X Y"},  // no float holds it
      {"click", 1, "click PATH"},
      {"back now", 1, "back with nothing after it"},
      {"set-pref Coin double 1", 1, "set-pref KEY int|float|string VALUE"},
      {"set-pref Coin float", 1, "set-pref KEY float VALUE"},
      {"set-pref Level int 1.5", 1, "a 32-bit whole number"},
      {"set-pref Level int 99999999999", 1, "a 32-bit whole number"},
      {"set-pref Coin float lots", 1, "a number VALUE"},
      {"set-pref Coin float 1e300", 1, "fits a float"},
      {"set-pref Coin float -1e39", 1, "fits a float"},
      {"set-pref Coin float nan", 1, "a number VALUE"},
      {"screenshot", 1, "screenshot FILE"},
      {"ads-knob rewarded.fill", 1, "ads-knob KNOB VALUE"},
      {"ads-knob rewarded.fill 1.5", 1, "rewarded.fill"},      // out of the knob's range
      {"ads-knob rewarded.colour red", 1, "a knob the ad network has"},
      {"wait 1\n\n# fine\nframes x", 4, "frames N"},
  };
  for (const auto& c : cases) {
    const auto parsed = app::parseScript(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    const eng::Error& e = parsed.error();
    EXPECT_EQ(e.where, "line " + std::to_string(c.line)) << c.text;
    EXPECT_EQ(e.text().rfind("line " + std::to_string(c.line) + ": expected", 0), 0u) << e.text();
    EXPECT_NE(e.why.find(c.expected), std::string::npos) << e.text();
  }
}

// The accepted side of the limits refused above: 10000000 seconds pass where 10000000.5 do not,
// and 1000000000 frames pass where one more does not.
TEST(Script, ValuesAtTheEdgesOfTheirTypesAreKept) {
  const auto parsed = app::parseScript(
      "set-pref Level int 2147483647\n"
      "set-pref Level int -2147483648\n"
      "set-pref Coin float 3.4e38\n"
      "wait 0\n"
      "wait 10000000\n"
      "frames 1000000000\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  EXPECT_EQ(as<s::SetInt>((*parsed)[0]).value, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain negative literal
  // would have a wider type.
  EXPECT_EQ(as<s::SetInt>((*parsed)[1]).value, -2147483647 - 1);
  // Just below the largest float, about 3.4028e38; the -1e39 of the bad lines lies beyond the
  // range.
  EXPECT_FLOAT_EQ(as<s::SetFloat>((*parsed)[2]).value, 3.4e38f);
  EXPECT_DOUBLE_EQ(as<s::Wait>((*parsed)[3]).seconds, 0);
  EXPECT_DOUBLE_EQ(as<s::Wait>((*parsed)[4]).seconds, 1e7);
  EXPECT_EQ(as<s::Frames>((*parsed)[5]).count, 1'000'000'000);
}

}  // namespace
