// The script format: every command, and the errors that stop a run.
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

using app::ScriptCommand;
using K = ScriptCommand::Kind;

TEST(Script, ParsesEveryCommand) {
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
      "set-pref BackgroundNo string Theme-3\n"
      "set-pref Empty string\n"
      "offline\n"
      "online\n"
      "dump\n"
      "screenshot out.png\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed));
  const auto& c = std::get<std::vector<ScriptCommand>>(parsed);
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[0].kind, K::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, K::Frames);
  EXPECT_EQ(c[1].count, 10);
  EXPECT_EQ(c[2].kind, K::Tap);
  EXPECT_EQ(c[3].kind, K::TapAt);
  EXPECT_FLOAT_EQ(c[3].x, 540);
  EXPECT_FLOAT_EQ(c[3].y, 1500);
  EXPECT_EQ(c[4].kind, K::Click);
  EXPECT_EQ(c[4].text, "UiCanvas/SafeArea/HomeBtn");
  EXPECT_EQ(c[5].kind, K::Back);
  EXPECT_EQ(c[6].kind, K::SetPref);
  EXPECT_EQ(c[6].text, "Coin");
  EXPECT_EQ(c[6].type, "float");
  EXPECT_EQ(c[6].value, "250.5");
  EXPECT_EQ(c[7].value, "-3");
  EXPECT_EQ(c[8].value, "Theme-3");
  EXPECT_EQ(c[9].value, "");
  EXPECT_EQ(c[10].kind, K::Offline);
  EXPECT_EQ(c[11].kind, K::Online);
  EXPECT_EQ(c[12].kind, K::Dump);
  EXPECT_EQ(c[13].kind, K::Screenshot);
  EXPECT_EQ(c[13].text, "out.png");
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
      {"frames 2.5", 1, "frames N"},
      {"tap 10", 1, "tap X Y"},
      {"tap a b", 1, "tap X Y"},
      {"click", 1, "click PATH"},
      {"back now", 1, "back with nothing after it"},
      {"set-pref Coin double 1", 1, "set-pref KEY int|float|string VALUE"},
      {"set-pref Level int 1.5", 1, "a 32-bit whole number"},
      {"set-pref Level int 99999999999", 1, "a 32-bit whole number"},
      {"set-pref Coin float lots", 1, "a number VALUE"},
      {"screenshot", 1, "screenshot FILE"},
      {"wait 1\n\n# fine\nframes x", 4, "frames N"},
  };
  for (const auto& c : cases) {
    const auto parsed = app::parseScript(c.text);
    ASSERT_TRUE(std::holds_alternative<app::ScriptError>(parsed)) << c.text;
    const auto& e = std::get<app::ScriptError>(parsed);
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_NE(e.message.find("line " + std::to_string(c.line) + ": expected"), std::string::npos) << e.message;
    EXPECT_NE(e.message.find(c.expected), std::string::npos) << e.message;
  }
}

}  // namespace
