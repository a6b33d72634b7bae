// The command line as an outside check sees it: a tiny demo scene run by the
// real binary with a script, a state dump and an offscreen screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"

namespace {

using kit::runGame;
using kit::TempFolder;

// Each test starts the real binary through runGame, waits for it to end, and judges it by exit
// code, stdout and stderr alone. Tests that need a script, a save or an image keep them in a
// TempFolder of their own: writeFile puts the script there, --script hands it over, and jsonLines
// turns the printed states back into JSON. The exit code is generally checked before the output is
// parsed, so a failed run shows its stderr rather than a parse error. Refused input ends with code
// 2, and the tests then look at the wording and size of the message.
const std::string kDemo = std::string(SWING_TEST_DATA) + "/demo";

// The stream is a temporary, destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is returned and a run can open it.
std::string writeFile(const TempFolder& dir, const std::string& name, const std::string& text) {
  const auto path = (dir.path() / name).string();
  std::ofstream(path) << text;
  return path;
}

// Expects one JSON document per line and skips blank lines. Any other text on stdout makes parse
// throw, which GoogleTest reports as a failure, so callers also check that nothing else is printed
// there.
std::vector<nlohmann::json> jsonLines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(CommandLine, HelpListsTheOptions) {
  const auto r = runGame({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--headless", "--frames", "--seconds", "--seed", "--save-dir", "--scene", "--script",
                             "--dump-state", "--screenshot", "--offline", "--autoplay"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, ScriptAndDumpOnTheDemoScene) {
  TempFolder dir;
  // The set-pref lines take no frames, so the dump still sees frame 3. The wait then adds one
  // second of 60 frames.
  const auto script = writeFile(dir, "demo.txt",
                                "frames 3\n"
                                "set-pref Coin float 12.5\n"
                                "set-pref Level int 4\n"
                                "set-pref BackgroundNo string Theme-2\n"
                                "dump\n"
                                "wait 1\n");
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "save").string(),
                          "--script", script, "--dump-state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = jsonLines(r.out);
  // One state comes from the script's dump line, the other from --dump-state when the run ends.
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  EXPECT_EQ(dumps[0]["frame"], 3);
  // 3 frames + 1 second at 60 frames a second = 63, which is 1.05 seconds on the game's clock.
  EXPECT_EQ(dumps[1]["frame"], 63);
  EXPECT_NEAR(dumps[1]["time"].get<double>(), 63.0 / 60.0, 1e-9);
  const auto& s = dumps[1];
  EXPECT_EQ(s["scene"], 0);
  // Comparing the whole object checks the stored type as well as the value. 12.5 is exact in
  // binary, so the float needs no tolerance.
  EXPECT_EQ(s["prefs"]["Coin"], (nlohmann::json{{"type", "float"}, {"value", 12.5}}));
  EXPECT_EQ(s["prefs"]["Level"], (nlohmann::json{{"type", "int"}, {"value", 4}}));
  EXPECT_EQ(s["prefs"]["BackgroundNo"], (nlohmann::json{{"type", "string"}, {"value", "Theme-2"}}));
  EXPECT_EQ(s["texts"]["Canvas/Title"], "Hello");
  EXPECT_FALSE(s["texts"].contains("Canvas/Hidden/Inner")) << "inactive labels are not listed";
  // Without this flag the angle check would pass unnoticed if the spinner were missing from the
  // list, since the loop would simply never reach it.
  bool sawSpinner = false;
  for (const auto& o : s["objects"]) {
    EXPECT_NE(o["path"], "Canvas/Hidden");
    if (o["path"] == "Canvas/Spinner") {
      sawSpinner = true;
      EXPECT_NEAR(o["angle"].get<double>(), 30.0, 1e-4);
    }
  }
  EXPECT_TRUE(sawSpinner);
  EXPECT_TRUE(s["selected"].is_null());
  EXPECT_TRUE(s["log"].is_array());
}

TEST(CommandLine, TheSaveOutlivesTheRun) {
  TempFolder dir;
  const auto save = (dir.path() / "save").string();
  // 99.25 has an exact binary form, so it can pass through a float, the save and the JSON and
  // still be compared with plain equality.
  const auto first = writeFile(dir, "a.txt", "set-pref Coin float 99.25\nframes 1\n");
  ASSERT_EQ(runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", save, "--script", first}).exitCode, 0);
  // This run has no script, so the coin value can only have come from the save the first run left
  // behind.
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", save, "--frames", "1", "--dump-state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["prefs"]["Coin"]["value"], 99.25);
}

// A key or a text that is not UTF-8 (a script's set-pref, a damaged save)
// must not end the run when the state is printed, in the middle of the run
// or at its end, nor on the next run on that save.
TEST(CommandLine, TheStateDumpReplacesBytesThatAreNotUtf8) {
  // Declared outside the loop so that both runs share one save: the second must cope with what the
  // first wrote.
  TempFolder dir;
  const auto save = (dir.path() / "save").string();
  // One bad value and one bad key. The bytes ff and fe never occur in UTF-8, and c0 af is an
  // overlong form that it forbids. In the literals a hex escape runs on over any hex digits after
  // it; here a newline or a space ends each one.
  const auto script = writeFile(dir, "bytes.txt",
                                "set-pref TempBg string Theme-\xff\xfe\n"
                                "set-pref \xc0\xaf int 1\n"
                                "frames 1\ndump\nframes 1\n");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the run that wrote them" : "the next run on that save");
    std::vector<std::string> args{"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", save, "--dump-state"};
    if (run == 0) {
      args.insert(args.end(), {"--script", script});
    } else {
      // With no script to end the run, a frame count has to.
      args.insert(args.end(), {"--frames", "1"});
    }
    const auto r = runGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int states = 0;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      // The last argument turns off exceptions: bad JSON, which includes bytes that are not UTF-8,
      // gives a discarded value, so the assertion below can show the offending line.
      const auto state = nlohmann::json::parse(line, nullptr, false);
      ASSERT_FALSE(state.is_discarded()) << line;
      ++states;
      if (run == 0) {
        // Each bad byte becomes its own U+FFFD (ef bf bd), so two bytes in give two replacement
        // characters out.
        EXPECT_EQ(state["prefs"]["TempBg"]["value"], "Theme-\xef\xbf\xbd\xef\xbf\xbd");
      } else {
        // Read back from the save, text that is not UTF-8 is damage: the key is not there.
        EXPECT_FALSE(state["prefs"].contains("TempBg"));
      }
    }
    // The first run prints the script's dump and the final state, the second only the final state.
    // The count also keeps empty output from passing, as the loop above would then check nothing.
    EXPECT_EQ(states, run == 0 ? 2 : 1);
  }
}

TEST(CommandLine, BadScriptLineStopsTheRunWithItsNumber) {
  TempFolder dir;
  // The good first line makes the expected number 2, which shows that lines are counted from 1 and
  // that the message names the failing one.
  const auto script = writeFile(dir, "bad.txt", "frames 1\ntap here\n");
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "s").string(),
                          "--script", script});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2: expected"), std::string::npos) << r.err;
}

TEST(CommandLine, AnAutoplaySkillOutsideNoughtToOneIsAUsageError) {
  // Above the range, below it, no number at all, a number with trailing text, and nan, which
  // compares false with both limits and so slips past a plain "below 0 or above 1" test.
  for (const char* bad : {"2", "-0.1", "skilled", "0.5x", "nan"}) {
    const auto r = runGame({"--headless", "--quiet", "--frames", "1", "--autoplay", bad});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.err.find("--autoplay: expected a skill from 0 to 1"), std::string::npos) << r.err;
  }
}

TEST(CommandLine, ABadAdNetworkProfileIsOneLineAndExitCodeTwo) {
  TempFolder dir;
  const auto broken = writeFile(dir, "broken.json", "{\"rewarded\": {\"fill\": 3}}");
  // An unknown profile name, a file that is valid JSON but holds a refused value, and a path with
  // no file. The first is spelled as std::string because a braced list needs one element type.
  for (const std::string& bad : {std::string("lavish"), broken, (dir.path() / "none.json").string()}) {
    const auto r = runGame({"--headless", "--quiet", "--frames", "1", "--ads", bad});
    EXPECT_EQ(r.exitCode, 2) << bad;
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(r.err.rfind("swingmeter: --ads: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The counterpart: a known name is accepted, so the refusals above are not the option failing
  // for every value.
  const auto named = runGame({"--headless", "--quiet", "--frames", "1", "--ads", "flaky"});
  EXPECT_EQ(named.exitCode, 0) << named.err;
}

// Every bad value of an option: one line naming the option and what it
// allows, and the usage error's code, never a run without an end.
TEST(CommandLine, ABadOptionValueIsOneLineNamingItAndWhatIsAllowed) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the whole of stderr, without its newline
  };
  // The 20-digit number does not fit in 64 bits, while 1e300 is a valid double that only a range
  // check can refuse. The 399 nines show the cap: 80 are quoted, then the full length is given. In
  // the last case the single escape byte is printed as the four characters \x1b.
  const Case cases[] = {
      {{"--frames", "-1"}, "swingmeter: --frames: expected a whole number of frames from 0 to 1000000000, got \"-1\""},
      {{"--frames", "abc"}, "swingmeter: --frames: expected a whole number of frames from 0 to 1000000000, got \"abc\""},
      {{"--frames", "99999999999999999999"},
       "swingmeter: --frames: expected a whole number of frames from 0 to 1000000000, got \"99999999999999999999\""},
      {{"--seconds", "nan"}, "swingmeter: --seconds: expected seconds from 0 to 10000000, got \"nan\""},
      {{"--seconds", "1e300"}, "swingmeter: --seconds: expected seconds from 0 to 10000000, got \"1e300\""},
      {{"--seconds", "-0.5"}, "swingmeter: --seconds: expected seconds from 0 to 10000000, got \"-0.5\""},
      {{"--seed", "-3"}, "swingmeter: --seed: expected a whole number from 0 to 18446744073709551615, got \"-3\""},
      {{"--scene", "2147483647"}, "swingmeter: --scene: expected a scene index from 0 (home) to 999, got \"2147483647\""},
      {{"--frames", std::string(399, '9')},
       std::string("swingmeter: --frames: expected a whole number of frames from 0 to 1000000000, got \"")
           .append(80, '9')
           .append("...\" (399 bytes)")},
      {{"--frames", "1\x1b[2J"},
       "swingmeter: --frames: expected a whole number of frames from 0 to 1000000000, got \"1\\x1b[2J\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << c.line;
    // The whole of stderr is compared, so an extra line or a changed word fails.
    EXPECT_EQ(r.err, c.line + "\n");
    EXPECT_EQ(r.out, "");
  }
  // The library's own errors (an unknown option, a missing value) keep the one-line shape and the code.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"}, {"--frames"}, {"--seed", "1", "2"}}) {
    // In the third case --seed takes the 1 and the 2 is left over. Only the prefix and the line
    // count are checked, as the wording is the library's.
    const auto r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.err.rfind("swingmeter: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// A script line is quoted back capped and escaped: a 5 MB line does not
// flood the terminal, and its control bytes never reach it raw.
TEST(CommandLine, ABadScriptLineIsEchoedCappedAndEscaped) {
  TempFolder dir;
  // 15 bytes of command and control sequence plus 5,000,000 of filler make 5,000,015, the length
  // the message must report even though it quotes only the start.
  const std::string line = std::string("wait \x1b]0;pwned\x07").append(5'000'000, 'x');
  const auto script = writeFile(dir, "long.txt", std::string("frames 1\n").append(line).append("\n"));
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "s").string(),
                          "--script", script});
  EXPECT_EQ(r.exitCode, 2);
  // Enough for the message and its capped quote, and far below the length of the line.
  EXPECT_LT(r.err.size(), 400u);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_NE(r.err.find("line 2: expected wait SECONDS"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("got \"wait \\x1b]0;pwned\\x07xxx"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(std::to_string(line.size()).append(" bytes)")), std::string::npos) << r.err;
}

// Values that pass a loose check but no conversion the game makes: the run
// stops before its first frame, as for any bad line, and never aborts.
TEST(CommandLine, OutOfRangeScriptValuesStopTheRunWithTheirLine) {
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38. 4294967296 is 2^32,
  // which would wrap to 0 in 32 bits. 1000000001 is one past the limit that --frames has too.
  for (const char* bad : {"set-pref Coin float 1e300", "set-pref Level int 4294967296", "tap 1e300 1", "wait 1e300",
                          "frames 99999999999999999999", "frames 1000000001"}) {
    TempFolder dir;
    // The valid first line would run a frame if lines were checked only as they are reached. Empty
    // stdout, despite --dump-state, shows that the whole script is checked first.
    const auto script = writeFile(dir, "range.txt", std::string("frames 1\n") + bad + "\n");
    const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir",
                            (dir.path() / "s").string(), "--script", script, "--dump-state"});
    EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.err;
    EXPECT_NE(r.err.find("line 2: expected"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "no frame ran, so nothing was dumped: " << bad;
  }
}

TEST(CommandLine, ClickOnAPathWithNoButtonStopsTheRun) {
  TempFolder dir;
  // The line is well formed, so unlike a bad value it can be refused only once there is a scene to
  // look the path up in.
  const auto script = writeFile(dir, "click.txt", "click Canvas/NoSuchThing\n");
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "s").string(),
                          "--script", script});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Canvas/NoSuchThing"), std::string::npos) << r.err;
}

TEST(CommandLine, FramesBoundTheRun) {
  TempFolder dir;
  // No script here, so --frames alone ends the run, and the final dump must show exactly that
  // count.
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "s").string(),
                          "--frames", "7", "--dump-state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["frame"], 7);
}

TEST(CommandLine, ScreenshotIsAPortraitPng) {
  TempFolder dir;
  const auto png = (dir.path() / "shot.png").string();
  const auto r = runGame({"--headless", "--quiet", "--content-dir", kDemo, "--save-dir", (dir.path() / "s").string(),
                          "--frames", "2", "--screenshot", png});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // A PNG starts with an 8-byte signature, then a 4-byte chunk length, the 4-byte type IHDR, the
  // width at 16 and the height at 20. More than 24 bytes makes both reads below stay inside the
  // string.
  ASSERT_GT(bytes.size(), 24u);
  // Byte 0 of the signature is 0x89; the letters start at byte 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // PNG stores its numbers with the highest byte first. The casts matter where char is signed:
  // 1920 is 07 80, and 80 taken as a negative char would set all the higher bits. With them it is
  // 7 * 256 + 128 = 1920.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 1080u);
  EXPECT_EQ(be32(20), 1920u);
}

// Reachability from the script: the double-score button offline shows its
// notice over the character for a second and asks for no video.
TEST(CommandLine, OfflineTheDoubleScoreButtonShowsItsNoticeForASecond) {
  TempFolder dir;
  // The first dump follows the click directly, while the notice is up. 1.1 seconds is 66 frames, 6
  // more than the notice's second, so the other dump does not hang on the exact frame it goes
  // away.
  const auto script = writeFile(dir, "offline.txt",
                                "frames 2\n"
                                "offline\n"
                                "click UiCanvas/SafeArea/UiADBtn\n"
                                "dump\n"
                                "wait 1.1\n"
                                "online\n"
                                "dump\n");
  // Without --content-dir the run uses the game's own content, not the demo scene. Without
  // --dump-state the script's two dumps are the only states printed.
  const auto r = runGame({"--headless", "--quiet", "--scene", "1", "--save-dir", (dir.path() / "s").string(),
                          "--script", script});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = jsonLines(r.out);
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  const std::string label = "CharacterCanvas/NoInternet2x(Clone)/Label";
  // This has to be an ASSERT: the dumps are const, and looking up a missing key with [] in a const
  // JSON object is undefined.
  ASSERT_TRUE(dumps[0]["texts"].contains(label)) << dumps[0]["texts"].dump();
  EXPECT_EQ(dumps[0]["texts"][label], "No internet connection");
  EXPECT_FALSE(dumps[1]["texts"].contains(label));
  // Each entry is searched as serialised text, so the words are found in whichever field they
  // stand.
  for (const auto& line : dumps[1]["log"]) EXPECT_EQ(line.dump().find("rewarded video"), std::string::npos) << line;
}

TEST(CommandLine, MissingContentIsAClearError) {
  TempFolder dir;
  // The path lies inside a new temporary folder and nothing creates it, so it is sure to be
  // missing.
  const auto r = runGame({"--headless", "--quiet", "--content-dir", (dir.path() / "nowhere").string(), "--save-dir",
                          (dir.path() / "s").string(), "--frames", "1"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.rfind("swingmeter: --content-dir \"", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace

namespace {

// The same seed and input give the same run, to the last coin and angle.
TEST(CommandLine, HeadlessRunsAreDeterministic) {
  // Each call is a separate process with a new save folder, so nothing carries over from one run
  // to the next. The lambda returns a value, which rules out ASSERT macros: they need a function
  // returning void.
  auto run = [](const char* seed) {
    TempFolder dir;
    const auto r = runGame({"--headless", "--quiet", "--autoplay", "--seed", seed, "--seconds", "40", "--save-dir",
                            (dir.path() / "s").string(), "--dump-state"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto state = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(state.is_discarded()) << r.out;
    // The log is left out; all other parts of the state must match.
    state.erase("log");
    return state;
  };
  const auto first = run("7");
  const auto again = run("7");
  EXPECT_EQ(first, again);
  // Two runs that did nothing would be equal too, so this and the next check make sure the
  // autoplayer really played.
  EXPECT_EQ(first["scene"], 1) << "the player model went from home to the meter";
  EXPECT_GT(first["prefs"]["Coin"]["value"].get<double>(), 0) << "and scored";
}

}  // namespace
