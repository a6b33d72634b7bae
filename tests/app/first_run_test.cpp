// What a newcomer meets from the command line: the help, the no-display
// fallback that must leave the real save alone, starting over, headless runs
// that never wait for a sound card, and the cues a headless run lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <set>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "tests/kit/game_harness.h"

namespace {

namespace fs = std::filesystem;
using kit::runGame;
using kit::TempFolder;

// The per-user folder of a run whose home is `dir`.
std::vector<std::string> homeAt(const TempFolder& dir) {
  // Both variables point inside the temporary folder, so whichever one the game takes its place
  // from, a run with this environment stays away from the home of whoever runs the tests. With
  // XDG_DATA_HOME set to `dir`/data, the default save belongs below data/swingmeter, which the
  // tests here look for.
  return {"HOME=" + dir.path().string(), "XDG_DATA_HOME=" + (dir.path() / "data").string()};
}

TEST(FirstRun, HelpNamesTheProgramAsRunTheControlsTheSaveAndHowToStartOver) {
  TempFolder dir;
  const auto r = runGame({"--help"}, homeAt(dir));
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Usage: " + std::string(SWING_APP_BIN)), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--autoplay [SKILL]"), std::string::npos) << "the skill, not TEXT: " << r.out;
  // The search covers the whole help, so TEXT left as the placeholder of any other option fails
  // here too.
  EXPECT_EQ(r.out.find("TEXT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Escape is the back key"), std::string::npos);
  EXPECT_NE(r.out.find((dir.path() / "data" / "swingmeter").string()), std::string::npos) << "the save's place";
  EXPECT_NE(r.out.find("--reset-progress"), std::string::npos);
}

TEST(FirstRun, WithoutADisplayTheFallbackPlaysOnATemporarySaveAndSaysHowToGetAWindow) {
  TempFolder dir;
  // The folder has to exist before the run: `fs::is_empty` at the end throws on a missing path.
  fs::create_directories(dir.path() / "tmp");
  auto env = homeAt(dir);
  // The display variables are set to empty so that a desktop session running the tests offers the
  // game no window. TMPDIR leads the temporary save to a folder this test can inspect afterwards.
  env.insert(env.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "TMPDIR=" + (dir.path() / "tmp").string()});
  const auto r = runGame({"--seconds", "5", "--dump-state"}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("temporary save"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("to play in a window"), std::string::npos) << r.err;
  const auto state = kit::lastJsonLine(r.out);
  // Output that is no JSON comes back as a discarded value, and indexing that would throw, so the
  // test stops here and prints what the game wrote.
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_GT(state["prefs"].size(), 0u) << "the fallback still plays a real game";
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "swingmeter" / "swingmeter" / "prefs.sqlite3"))
      << "the player's own save must not be touched";
  EXPECT_TRUE(fs::is_empty(dir.path() / "tmp")) << "the temporary save is removed at the end";
}

// One way of asking for a reset. `extra` goes after the common arguments, and `progressKept`
// settles two expectations at once: the level the next run finds (7 kept, 1 fresh) and the number
// of folders put aside (0 or 1).
struct ResetCase {
  const char* name;
  std::vector<std::string> extra;
  int exitCode;
  bool progressKept;
  // GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
  // dump the struct's bytes.
  friend void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }
};

class ResetProgress : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ResetProgress, AsksUnlessToldAndPutsTheOldSaveAside) {
  const ResetCase& c = GetParam();
  TempFolder dir;
  const std::string save = (dir.path() / "save").string();
  // A short run first lets the game create the save itself, so the reset works on a real one and
  // not on a folder built by hand.
  ASSERT_EQ(runGame({"--headless", "--quiet", "--seconds", "1", "--save-dir", save}).exitCode, 0);
  {
    // The block closes the store before the game starts again. A store still open here would hold
    // the save, and the reset would be refused as in use, as the later test shows.
    eng::Log log;
    log.setSink(nullptr);
    eng::PrefStore store(log);
    store.open(save);
    // Any level but 1 would do: a fresh save starts at 1, so 7 tells kept progress from lost.
    store.setInt("Level", 7);
  }
  std::vector<std::string> args{"--reset-progress", "--save-dir", save};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  const auto r = runGame(args);  // stdin is not a terminal here
  EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;

  // The outcome is read through a new run on the same path, not from the reset's own output. One
  // frame is enough for the dump to hold the prefs.
  const auto after = kit::lastJsonLine(runGame({"--headless", "--quiet", "--frames", "1", "--save-dir", save, "--dump-state"}).out);
  ASSERT_FALSE(after.is_discarded());
  EXPECT_EQ(after["prefs"]["Level"]["value"], c.progressKept ? 7 : 1) << r.out;
  int asides = 0;
  // The old save is renamed beside the original, with a suffix after "save.before-reset-", so the
  // search goes through the parent folder and matches by prefix only.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("save.before-reset-")) {
      ++asides;
      eng::Log log;
      log.setSink(nullptr);
      eng::PrefStore old(log);
      old.open(entry.path());
      EXPECT_EQ(old.getInt("Level"), 7) << "the old progress is kept aside, not destroyed";
    }
  EXPECT_EQ(asides, c.progressKept ? 0 : 1);
}

// Without a terminal and without --yes nobody can agree, so the run ends with 2 and changes
// nothing; with --yes it ends with 0 and the old save moves aside. The names become part of the
// test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(FirstRun, ResetProgress,
                         ::testing::Values(ResetCase{"NoTerminalToAskOn", {}, 2, true},
                                           ResetCase{"ToldYes", {"--yes"}, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstRun, ResetIsRefusedWhileACopyOfTheGamePlaysOnTheSave) {
  TempFolder dir;
  const auto save = dir.path() / "save";
  eng::Log log;
  log.setSink(nullptr);
  // This store stays open until the test ends and so plays the part of the other running copy
  // while the game is started as a second process.
  eng::PrefStore running(log);
  running.open(save);
  running.setInt("Level", 5);
  running.flush();
  const auto r = runGame({"--reset-progress", "--yes", "--save-dir", save.string()});
  // Exit code 1 sets this refusal apart from the 2 of a reset nobody confirmed: --yes answers the
  // question but does not override a save in use.
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("in use"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(save / "prefs.sqlite3"));
}

// The reset only moves the folder: its check that no copy of the game plays
// on the save takes the save's lock and reads nothing, so even a save the
// game would move aside as damaged is kept exactly as it was.
TEST(FirstRun, ResetMovesTheSaveAsItIsWithoutOpeningIt) {
  TempFolder dir;
  const auto save = dir.path() / "save";
  fs::create_directories(save);
  const std::string bytes(8192, '\x5a');  // not a database
  { std::ofstream(save / "prefs.sqlite3", std::ios::binary) << bytes; }
  const auto r = runGame({"--reset-progress", "--yes", "--save-dir", save.string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::vector<fs::path> asides;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("save.before-reset-")) asides.push_back(entry.path());
  ASSERT_EQ(asides.size(), 1u);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(asides[0])) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"prefs.sqlite3", "prefs.sqlite3.lock"}));
  std::ifstream in(asides[0] / "prefs.sqlite3", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

// An audio driver in the environment (even "dummy") must not tie a headless
// run to a sound card's clock; only --record-audio does.
TEST(FirstRun, AHeadlessRunOpensNoSoundDeviceWhateverTheEnvironmentSays) {
  TempFolder dir;
  const auto r = runGame({"--headless", "--scene", "1", "--autoplay", "--seconds", "120", "--save-dir",
                          (dir.path() / "save").string(), "--dump-state"},
                         {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto state = kit::lastJsonLine(r.out);
  ASSERT_FALSE(state.is_discarded());
  // Opening a device is recognised by its log line, so the dumped log is searched for that prefix.
  for (const auto& line : state["log"]) {
    const std::string text = line["text"];
    EXPECT_FALSE(text.starts_with("Audio: ")) << "a sound device was opened: " << text;
  }
  EXPECT_GT(state["cues"].size(), 0u) << "the recording backend lists what was played instead";
}

// A recording run where all is well says one line on the terminal, its
// summary: SDL's disk driver announces itself and its file as "CRITICAL"
// lines, which belong in the log (where they still say what was written).
TEST(FirstRun, RecordingTheMixKeepsTheTerminalToTheSummaryAndLogsTheDriver) {
  TempFolder dir;
  const std::string wav = (dir.path() / "mix.wav").string();
  const auto r = runGame({"--headless", "--seconds", "1", "--save-dir", (dir.path() / "save").string(),
                          "--record-audio", wav});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("CRITICAL"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.starts_with("swingmeter: ran ")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_GT(fs::file_size(wav), 10000u);
  std::ifstream logFile(dir.path() / "save" / "swingmeter.log");
  const std::string log{std::istreambuf_iterator<char>(logFile), {}};
  EXPECT_NE(log.find("disk i/o audio driver"), std::string::npos) << log;
  EXPECT_NE(log.find(wav + ".raw-partial"), std::string::npos) << log;
}

// The window system's and sound card's libraries (SDL and the dozens behind
// it) are most of a short run's start-up: a headless run that draws and
// plays nothing never loads them; one that writes a screenshot or records
// the mix does, and draws or plays it. Even then no image library or
// SDL_mixer comes with them (the game writes its PNGs and mixes its voices
// itself): they and their decoders were about 3 MiB of every window run. The
// loader says what it maps (LD_DEBUG=files).
TEST(FirstRun, OnlyARunThatDrawsOrPlaysLoadsTheDesktopLibraries) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool loads;
  };
  TempFolder dir;
  const std::string png = (dir.path() / "shot.png").string();
  const std::string wav = (dir.path() / "mix.wav").string();
  const std::vector<Case> cases{
      {"autoplay", {"--scene", "1", "--autoplay", "--seconds", "30", "--dump-state"}, false},
      {"script", {"--script", (dir.path() / "script.txt").string()}, false},
      {"screenshot", {"--frames", "2", "--screenshot", png}, true},
      {"recording", {"--script", (dir.path() / "script.txt").string(), "--record-audio", wav}, true},
  };
  std::ofstream(dir.path() / "script.txt") << "wait 1\nclick HomeCanvas/PlayBtn\nwait 2\ndump\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--headless", "--quiet", "--save-dir", (dir.path() / "save").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = runGame(args, {"LD_DEBUG=files"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.err.find("file=libsqlite3"), std::string::npos) << "no loader lines to judge by:\n" << r.err;
    EXPECT_EQ(r.err.find("file=libSDL2") != std::string::npos, c.loads) << r.err.substr(0, 4000);
    for (const char* library : {"file=libSDL2_mixer", "file=libSDL2_image"})
      EXPECT_EQ(r.err.find(library), std::string::npos) << library;
  }
  EXPECT_GT(fs::file_size(png), 1000u) << "the screenshot was drawn through the loaded backend";
  EXPECT_GT(fs::file_size(wav), 100000u) << "the mix was played through the loaded backend";
}

// A binary moved away from its desktop module still plays headless, and a
// run that needs the window's libraries says which file is missing: a
// window run falls back to headless (as with no display), a screenshot fails.
TEST(FirstRun, WithoutItsDesktopModuleTheBinaryPlaysHeadlessAndSaysWhatIsMissing) {
  TempFolder dir;
  const fs::path alone = dir.path() / "swingmeter";
  fs::copy_file(SWING_APP_BIN, alone);
  const std::string save = (dir.path() / "save").string();

  const auto headless = kit::runProgram(alone.string(), {"--headless", "--quiet", "--scene", "1", "--autoplay",
                                                         "--seconds", "20", "--save-dir", save, "--dump-state"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  EXPECT_FALSE(kit::lastJsonLine(headless.out).is_discarded());

  const auto windowed = kit::runProgram(alone.string(), {"--frames", "5", "--save-dir", save}, {"DISPLAY=:0"});
  EXPECT_EQ(windowed.exitCode, 0) << windowed.err;
  EXPECT_NE(windowed.err.find("the window's libraries cannot be loaded"), std::string::npos) << windowed.err;
  EXPECT_NE(windowed.err.find("swingmeter-desktop.so"), std::string::npos) << windowed.err;
  EXPECT_NE(windowed.err.find("running headless instead"), std::string::npos) << windowed.err;

  const auto shot = kit::runProgram(alone.string(), {"--headless", "--quiet", "--frames", "2", "--save-dir", save,
                                                     "--screenshot", (dir.path() / "shot.png").string()});
  EXPECT_EQ(shot.exitCode, 1) << shot.err;
  EXPECT_NE(shot.err.find("swingmeter-desktop.so"), std::string::npos) << shot.err;
  EXPECT_FALSE(fs::exists(dir.path() / "shot.png"));
}

// The save's place without --save-dir: $XDG_DATA_HOME, else ~/.local/share,
// then swingmeter/swingmeter, made (owner only) if missing.
TEST(FirstRun, TheSaveGoesToThePerUserDataFolder) {
  struct Case {
    const char* name;
    bool xdgSet;
    fs::path folder;  // under the home
  };
  const std::vector<Case> cases{
      {"XDG_DATA_HOME", true, "data/swingmeter/swingmeter"},
      {"empty XDG_DATA_HOME", false, ".local/share/swingmeter/swingmeter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    const std::string xdg = c.xdgSet ? (home.path() / "data").string() : "";
    const auto r = runGame({"--headless", "--quiet", "--frames", "3"},
                           {"HOME=" + home.path().string(), "XDG_DATA_HOME=" + xdg});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(home.path() / c.folder / "prefs.sqlite3")) << r.err;
    EXPECT_EQ(fs::status(home.path() / c.folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(home.path() / c.folder.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

TEST(FirstRun, TheDumpListsCuesAndHapticPresetsWithTheirFrames) {
  TempFolder dir;
  const auto script = dir.path() / "stop.script";
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the game reads it.
  std::ofstream(script) << "set-pref Soundoikopkopopl int 1\n"
                        << "set-pref Vibrationlkdsdkl int 1\n"
                        << "frames 30\ntap\nframes 5\n";
  const auto r = runGame({"--headless", "--quiet", "--scene", "1", "--save-dir", (dir.path() / "save").string(),
                          "--script", script.string(), "--dump-state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto state = kit::lastJsonLine(r.out);
  ASSERT_FALSE(state.is_discarded());
  bool music = false, stop = false;
  for (const auto& cue : state["cues"]) {
    if (cue["clip"] == "GameMusic") music = cue["loop"].get<bool>();
    if (cue["clip"] == "MeterStop") {
      // Frames count from 1 here: "frames 30" uses up 1 to 30, and the tap takes effect in the
      // next one, 31. The haptic preset below must carry the same number.
      EXPECT_EQ(cue["frame"], 31) << "the tap's frame";
      stop = true;
    }
  }
  EXPECT_TRUE(music) << state["cues"].dump();
  EXPECT_TRUE(stop) << state["cues"].dump();
  bool rigid = false;
  for (const auto& h : state["haptics"])
    if (h["preset"] == "RigidImpact" && h["frame"] == 31) rigid = true;
  EXPECT_TRUE(rigid) << "the stop's haptic preset comes with its cue: " << state["haptics"].dump();
}

// A developer's --scene 1 skips the home screen, which makes a fresh save
// ready; the game scene must still start at level 1 with its first character.
TEST(FirstRun, StartingAtTheGameSceneOnAFreshSaveShowsLevelOne) {
  TempFolder dir;
  const auto r = runGame({"--headless", "--quiet", "--scene", "1", "--frames", "10", "--save-dir",
                          (dir.path() / "save").string(), "--dump-state"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto state = kit::lastJsonLine(r.out);
  ASSERT_FALSE(state.is_discarded()) << r.out;
  EXPECT_EQ(state["texts"]["UiCanvas/SafeArea/LevelBanner/LevelText"], "LEVEL 1");
  EXPECT_EQ(state["logLines"], 0) << state["log"].dump();
  EXPECT_EQ(state["prefs"]["LevelAkvar"]["value"], "Abcd") << "the first-start step ran";
}

}  // namespace
