// The real game in a real window on a private X display, handled from
// outside as a window manager and a player would (xdotool): closed in the
// middle of a payout it must save and quit with status 0 like any other
// close; resized it must show what a full redraw shows at the new size.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/kit/game_harness.h"
#include "tests/kit/x_capture.h"
#include "tests/kit/x_display.h"

namespace {

using kit::TempFolder;

// The output of `command` run with DISPLAY set to `display`.
std::string onDisplay(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(line.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game in a window on `display`, its output to `out` and `err`.
// `environment`: NAME=value lines to set, or NAME alone to unset.
pid_t startWindowed(const kit::XDisplay& display, const std::vector<std::string>& args, const std::string& out,
                    const std::string& err, const std::vector<std::string>& environment = {}) {
  const pid_t game = fork();
  if (game == 0) {
    setenv("DISPLAY", display.name().c_str(), 1);
    for (const std::string& e : environment) {
      const auto eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // Under AddressSanitizer: the desktop's own libraries (D-Bus, behind SDL's
    // screen-saver switch) keep allocations to the end, which the leak check
    // would count against the game; the headless suites check our own leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    freopen(out.c_str(), "w", stdout);
    freopen(err.c_str(), "w", stderr);
    std::vector<char*> argv{const_cast<char*>(SWING_APP_BIN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SWING_APP_BIN, argv.data());
    _exit(127);
  }
  return game;
}

// The game's window id once it shows, or empty.
// How long a start may take is not what these tests check: a sanitizer build
// on a loaded two-core machine has taken over ten seconds to show its window.
std::string waitForWindow(const kit::XDisplay& display) {
  std::string window;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (window.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = onDisplay(display.name(), "xdotool search --name '^swingmeter$'");
  }
  while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
  return window.substr(0, window.find('\n'));
}

// Waits for `game` to end by itself; kills it after `seconds`.
int waitForExit(pid_t game, bool& endedByItself, int seconds = 10) {
  int status = 0;
  for (int i = 0; i < seconds * 20; ++i) {
    if (waitpid(game, &status, WNOHANG) == game) {
      endedByItself = true;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(game, SIGKILL);
  waitpid(game, &status, 0);
  endedByItself = false;
  return status;
}

TEST(Window, ClosedFromOutsideDuringAPayoutTheGameSavesAndExitsCleanly) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  kit::XDisplay display;
  if (!display.start()) GTEST_SKIP() << "no Xvfb here";
  TempFolder dir;
  const std::string save = (dir.path() / "save").string();
  const std::string out = (dir.path() / "out.json").string();
  const std::string err = (dir.path() / "err.txt").string();
  const pid_t game =
      startWindowed(display, {"--scene", "1", "--autoplay", "1", "--save-dir", save, "--dump-state"}, out, err);
  ASSERT_GT(game, 0);
  ASSERT_FALSE(waitForWindow(display).empty()) << "the window never showed";
  // The expert player stops in a scoring zone at once; a second later its payout runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  onDisplay(display.name(), "xdotool search --name '^swingmeter$' windowclose");

  bool ended = false;
  const int status = waitForExit(game, ended);
  ASSERT_TRUE(ended) << "the game went on after its window was destroyed";
  const std::string errText = readFile(err);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << errText;
  EXPECT_EQ(WEXITSTATUS(status), 0) << errText;
  EXPECT_EQ(errText.find("X Error"), std::string::npos) << errText;

  // What the closed run had is what the save holds.
  const auto closed = kit::lastJsonLine(readFile(out));
  ASSERT_FALSE(closed.is_discarded()) << "no state was dumped at the end";
  ASSERT_GT(closed["prefs"]["Coin"]["value"].get<float>(), 0.0f) << "no payout ran before the close";
  const auto again = kit::runGame({"--headless", "--quiet", "--scene", "1", "--frames", "0", "--save-dir", save, "--dump-state"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const auto saved = kit::lastJsonLine(again.out);
  ASSERT_FALSE(saved.is_discarded());
  for (const char* key : {"Coin", "FillLevelUi", "handfinger"})
    EXPECT_EQ(saved["prefs"][key], closed["prefs"][key]) << key;
}

// Destroys every window of the game, as a window manager would.
void closeWindows(const kit::XDisplay& display) {
  onDisplay(display.name(), "xdotool search --name '^swingmeter$' windowclose");
}

// Whether `game` ends by itself within 5 s of its window's destruction.
// SDL makes its window a second time when the renderer asks for one GL can
// draw to, so a close that landed on the first leaves the game the new one:
// while a window still shows, a second after the close, it is closed too.
bool endsAfterClose(const kit::XDisplay& display, pid_t game, int& status) {
  using Clock = std::chrono::steady_clock;
  const auto closedAt = Clock::now();
  bool closedAgain = false;
  while (Clock::now() - closedAt < std::chrono::seconds(5)) {
    if (waitpid(game, &status, WNOHANG) == game) return true;
    if (!closedAgain && Clock::now() - closedAt > std::chrono::seconds(1) &&
        !onDisplay(display.name(), "xdotool search --name '^swingmeter$'").empty()) {
      closeWindows(display);
      closedAgain = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(game, SIGKILL);
  waitpid(game, &status, 0);
  return false;
}

// How many closes the next test makes: a few in every suite run;
// SWING_WINDOW_CLOSES=200 is the long form (about ten minutes).
int closeCount() {
  const char* text = std::getenv("SWING_WINDOW_CLOSES");
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : 6;
}

// A window destroyed from outside at any moment of play (between frames,
// while one is drawn, while one is shown) ends the game every time, within
// a few seconds, with status 0: never a loop that goes on without a window,
// never a present waiting for ever on a drawable that is gone. Every other
// run has a core kept busy, which widens the moments a close can land in.
TEST(Window, ClosedFromOutsideAtAnyMomentItAlwaysEnds) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  kit::XDisplay display;
  if (!display.start()) GTEST_SKIP() << "no Xvfb here";
  std::mt19937 random(24);
  std::uniform_int_distribution<int> after(300, 2500);  // ms after the window shows
  const int closes = closeCount();
  int hung = 0;
  for (int run = 0; run < closes; ++run) {
    TempFolder dir;
    const std::string out = (dir.path() / "out.txt").string(), err = (dir.path() / "err.txt").string();
    const bool loaded = run % 2 == 1;
    std::atomic<bool> spinning{loaded};
    std::thread load([&spinning] {
      while (spinning.load(std::memory_order_relaxed)) {
      }
    });
    const pid_t game = startWindowed(
        display, {"--quiet", "--scene", "1", "--autoplay", "1", "--save-dir", (dir.path() / "save").string()}, out, err);
    ASSERT_GT(game, 0);
    const std::string window = waitForWindow(display);
    const int wait = after(random);
    if (!window.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      closeWindows(display);
    }
    int status = 0;
    const bool ended = !window.empty() && endsAfterClose(display, game, status);
    spinning = false;
    load.join();
    ASSERT_FALSE(window.empty()) << "run " << run << ": the window never showed\n" << readFile(err);
    if (!ended) ++hung;
    EXPECT_TRUE(ended) << "run " << run << (loaded ? " (a core busy)" : "") << ": still running 5 s after its window was "
                       << "destroyed, " << wait << " ms after it showed\n" << readFile(err);
    if (ended) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << ": status " << status << "\n"
                                                                 << readFile(err);
    }
  }
  std::printf("window closes: %d, hung: %d\n", closes, hung);
}

// The window keeps a portrait size a player can still read and hit, even
// where no window manager holds the size hint.
TEST(Window, IsNotMadeSmallerThanThePortraitMinimum) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  kit::XDisplay display;
  if (!display.start()) GTEST_SKIP() << "no Xvfb here";
  TempFolder dir;
  const std::string out = (dir.path() / "out.txt").string(), err = (dir.path() / "err.txt").string();
  const pid_t game = startWindowed(display, {"--quiet", "--save-dir", (dir.path() / "save").string()}, out, err);
  ASSERT_GT(game, 0);
  const std::string window = waitForWindow(display);
  ASSERT_FALSE(window.empty()) << "the window never showed";
  onDisplay(display.name(), "xdotool windowsize " + window + " 100 100");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const std::string info = onDisplay(display.name(), "xwininfo -id " + window);
  onDisplay(display.name(), "xdotool windowclose " + window);
  bool ended = false;
  const int status = waitForExit(game, ended);
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto number = [&](const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
  };
  EXPECT_EQ(number("Width: "), 360) << info;
  EXPECT_EQ(number("Height: "), 640) << info;
}

// Win, press 5X, let its (short) video run, close it: a dump with the video
// ended, one on the frame of the close, one when the burst has come.
constexpr const char* kFiveXScript = R"(ads-knob rewarded.video 1
wait 1
click HomeCanvas/PlayBtn
wait 1
set-pref FillLevelUi float 1
wait 5.5
click LevelComplateCanvas/LevelComplate/Panel/AdWinBtn
wait 1.3
dump
click AdOverlay/Close
dump
wait 0.55
dump
)";

std::vector<nlohmann::json> dumpsOf(const std::string& out) {
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.front() == '{') dumps.push_back(nlohmann::json::parse(line));
  return dumps;
}

// What only a window's run has: its log (window and sound device lines) and
// no recording of cues.
nlohmann::json gameOnly(nlohmann::json dump) {
  for (const char* key : {"log", "logLines", "cues", "cuesNotListed", "haptics", "hapticsNotListed"}) dump.erase(key);
  return dump;
}

int flyingCoins(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& o : dump["objects"]) n += o["path"] == "CharacterCanvas/coin(Clone)" ? 1 : 0;
  return n;
}

// A display of 120 or 144 Hz turns the same script into the same game as
// headless, step for step: the level is won, the 5X video pauses the game,
// and the coins fly only after the close.
TEST(Window, AScriptPlaysAsItDoesHeadlessOnA120And144HzDisplay) {
  kit::XDisplay display;
  if (!display.start()) GTEST_SKIP() << "no Xvfb here";
  TempFolder dir;
  const std::string script = (dir.path() / "five_x.txt").string();
  std::ofstream(script) << kFiveXScript;
  const kit::ProcessResult headless =
      kit::runGame({"--headless", "--quiet", "--save-dir", (dir.path() / "headless").string(), "--script", script});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  const std::vector<nlohmann::json> expected = dumpsOf(headless.out);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(expected[0]["paused"], true) << "the video has ended; the ad is still up";
  EXPECT_EQ(flyingCoins(expected[1]), 0) << "nothing flies on the frame of the close";
  EXPECT_EQ(flyingCoins(expected[2]), 50);

  for (const char* hz : {"120", "144"}) {
    SCOPED_TRACE(std::string(hz) + " Hz");
    const std::string out = (dir.path() / (std::string(hz) + ".out")).string();
    const std::string err = (dir.path() / (std::string(hz) + ".err")).string();
    const pid_t game = startWindowed(display,
                                     {"--quiet", "--display-rate", hz, "--save-dir", (dir.path() / hz).string(),
                                      "--script", script},
                                     out, err, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(game, 0);
    bool ended = false;
    const int status = waitForExit(game, ended, 180);
    ASSERT_TRUE(ended) << "the scripted run did not end";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(err);
    const std::vector<nlohmann::json> dumps = dumpsOf(readFile(out));
    ASSERT_EQ(dumps.size(), expected.size()) << readFile(err);
    for (std::size_t i = 0; i < dumps.size(); ++i) EXPECT_EQ(gameOnly(dumps[i]), gameOnly(expected[i])) << "dump " << i;
  }
}

// Minimised (as a window manager does it: the state hint, or the window
// unmapped), the game is paused: game time stops while the loop's clock,
// and the ad network's with it, runs on.
TEST(Window, MinimisedOrHiddenTheGamePausesUntilItShowsAgain) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  if (std::system("command -v xprop >/dev/null 2>&1") != 0) GTEST_SKIP() << "xprop is not installed";
  struct Case {
    const char* how;
    std::string hide, show;  // commands with %W for the window
  };
  const Case cases[] = {
      {"minimised", "xprop -id %W -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN",
       "xprop -id %W -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_FOCUSED"},
      {"unmapped", "xdotool windowunmap %W", "xdotool windowmap %W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    kit::XDisplay display;
    if (!display.start()) GTEST_SKIP() << "no Xvfb here";
    TempFolder dir;
    const std::string out = (dir.path() / "out.json").string(), err = (dir.path() / "err.txt").string();
    const pid_t game = startWindowed(display,
                                     {"--scene", "1", "--ads", "no-fill", "--seconds", "5", "--save-dir",
                                      (dir.path() / "save").string(), "--dump-state"},
                                     out, err, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(game, 0);
    const std::string window = waitForWindow(display);
    ASSERT_FALSE(window.empty()) << "the window never showed";
    const auto on = [&](std::string command) {
      command.replace(command.find("%W"), 2, window);
      onDisplay(display.name(), command);
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    on(c.hide);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    on(c.show);
    bool ended = false;
    const int status = waitForExit(game, ended, 60);
    ASSERT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(err);
    const nlohmann::json dump = kit::lastJsonLine(readFile(out));
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_LT(dump["time"].get<double>(), dump["loopTime"].get<double>() - 0.25) << "game time stood while hidden";
    std::vector<std::string> said;
    for (const auto& line : dump["log"]) {
      const std::string text = line["text"];
      if (text.find("the game is paused") != std::string::npos || text.find("the game goes on") != std::string::npos)
        said.push_back(text);
    }
    EXPECT_EQ(said, (std::vector<std::string>{"Window: minimised; the game is paused", "Window: shown again; the game goes on"}))
        << "what SDL reported";
  }
}

// Where `first` and any of `later` differ, widened by `margin` pixels each
// way: the places something moved, and its edges a few frames away.
std::vector<bool> nearMoving(const kit::WindowPicture& first, const std::vector<kit::WindowPicture>& later, int margin) {
  const int w = first.width, h = first.height;
  std::vector<bool> changed(static_cast<std::size_t>(w) * h, false), rows(changed.size(), false), out(changed.size());
  for (const kit::WindowPicture& other : later)
    for (std::size_t i = 0; i < changed.size() && i < other.rgb.size(); ++i)
      if (other.rgb[i] != first.rgb[i]) changed[i] = true;
  const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (changed[at(x, y)])
        for (int dx = std::max(0, x - margin); dx <= std::min(w - 1, x + margin); ++dx) rows[at(dx, y)] = true;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[at(x, y)])
        for (int dy = std::max(0, y - margin); dy <= std::min(h - 1, y + margin); ++dy) out[at(x, dy)] = true;
  return out;
}

// The kept window read back beside the full redraw's.
struct StillComparison {
  bool readable = false, sameSize = false, enoughStill = false;
  long long still = 0, differ = 0;
  std::string detail;
};

StillComparison compareStill(const kit::XDisplay& keptDisplay, const std::string& keptWindow,
                             const kit::XDisplay& wholeDisplay, const std::string& wholeWindow) {
  // The full redraw read back around the kept window's reading: what it
  // shows alike each time, and not close to something that moved, is the
  // picture standing still (the two games run a few frames apart).
  StillComparison c;
  const kit::WindowPicture reference = kit::captureWindow(wholeDisplay.name(), wholeWindow);
  const kit::WindowPicture shown = kit::captureWindow(keptDisplay.name(), keptWindow);
  std::vector<kit::WindowPicture> later;
  for (const int ms : {150, 450}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    later.push_back(kit::captureWindow(wholeDisplay.name(), wholeWindow));
  }
  c.readable = !reference.empty() && !shown.empty() && !later[0].empty() && !later[1].empty();
  if (!c.readable) return c;
  c.sameSize = shown.width == reference.width && shown.height == reference.height &&
               later[0].width == reference.width && later[1].width == reference.width &&
               later[0].height == reference.height && later[1].height == reference.height;
  c.detail = "shown " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", full redraw " +
             std::to_string(reference.width) + "x" + std::to_string(reference.height);
  if (!c.sameSize) return c;
  const std::vector<bool> moving = nearMoving(reference, later, 6);
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      if (moving[static_cast<std::size_t>(y) * shown.width + x]) continue;
      ++c.still;
      if (shown.at(x, y) == reference.at(x, y)) continue;
      if (c.differ++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "; first at (%d, %d): shown %06x, full redraw %06x", x, y, shown.at(x, y),
                      reference.at(x, y));
        c.detail += text;
      }
    }
  c.enoughStill = c.still > static_cast<long long>(shown.width) * shown.height / 2;
  return c;
}

// The same game twice, each on a display of its own: keeping its frames
// (as it does by default) and with --full-redraw; its output (`--dump-state`
// lines, say) to kept.out and whole.out in `dir`.
struct KeptBesideWhole {
  kit::XDisplay keptDisplay, wholeDisplay;
  pid_t kept = -1, whole = -1;
  std::string keptWindow, wholeWindow;

  // False where there is no Xvfb; then nothing is started.
  bool start(const TempFolder& dir, const std::vector<std::string>& args) {
    if (!keptDisplay.start() || !wholeDisplay.start()) return false;
    const auto run = [&](const kit::XDisplay& display, const std::string& name, std::vector<std::string> more) {
      more.insert(more.begin(), args.begin(), args.end());
      more.insert(more.end(), {"--quiet", "--save-dir", (dir.path() / (name + "-save")).string()});
      return startWindowed(display, more, (dir.path() / (name + ".out")).string(),
                           (dir.path() / (name + ".err")).string());
    };
    kept = run(keptDisplay, "kept", {});
    whole = run(wholeDisplay, "whole", {"--full-redraw"});
    if (kept > 0 && whole > 0) {
      keptWindow = waitForWindow(keptDisplay);
      wholeWindow = waitForWindow(wholeDisplay);
    }
    return true;
  }
  bool shown() const { return kept > 0 && whole > 0 && !keptWindow.empty() && !wholeWindow.empty(); }
  // Both windows get the same command: xdotool takes the window id before its arguments.
  void both(const std::string& command, const std::string& arguments) const {
    onDisplay(keptDisplay.name(), "xdotool " + command + " " + keptWindow + " " + arguments);
    onDisplay(wholeDisplay.name(), "xdotool " + command + " " + wholeWindow + " " + arguments);
  }
};

// What a player sees after resizing the window must be what a full redraw
// draws at the new size, and a press must land on what is seen. The same
// game runs twice, each on a display of its own: keeping its frames (as it
// does by default) and with --full-redraw, and both windows get the same
// sizes. Clouds drift and sparkles twinkle, so only the pixels the full
// redraw shows the same before and after the kept window is read are
// compared: the picture standing still.
TEST(Window, ResizedItDrawsWhatAFullRedrawDrawsAndAPressLandsOnWhatIsShown) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  TempFolder dir;
  KeptBesideWhole games;
  if (!games.start(dir, {"--dump-state"})) GTEST_SKIP() << "no Xvfb here";
  ASSERT_TRUE(games.shown()) << "a window never showed";
  const kit::XDisplay &keptDisplay = games.keptDisplay, &wholeDisplay = games.wholeDisplay;
  const std::string &keptWindow = games.keptWindow, &wholeWindow = games.wholeWindow;
  const auto both = [&](const std::string& command, const std::string& arguments) { games.both(command, arguments); };
  struct Step {
    const char* name;
    std::vector<std::string> sizes;  // xdotool windowsize arguments, one after the other
  };
  const Step steps[] = {
      {"larger", {"470 840"}},
      {"smaller", {"370 660"}},
      {"wider than portrait: bars left and right", {"480 700"}},
      {"quickly several times", {"420 760", "460 800", "380 700", "450 830", "400 720"}},
      {"maximised to the whole screen", {"100% 100%"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The screen is 480x854: a window read back must lie on it whole.
    both("windowmove", "0 0");
    for (const std::string& size : step.sizes) {
      both("windowsize", size);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // A slow machine may take a while to draw at the new size: the two are
    // read back again until they agree, for a few seconds at most.
    // A game still starting may also put its window back where it first
    // placed it (off the screen's edge, where it cannot be read) or at its
    // size then: the last move and size are given again.
    StillComparison c;
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(attempt == 0 ? 800 : 300));
      c = compareStill(keptDisplay, keptWindow, wholeDisplay, wholeWindow);
      if (c.readable && c.sameSize && c.differ == 0 && c.enoughStill) break;
      if (!c.readable || !c.sameSize) {
        both("windowmove", "0 0");
        both("windowsize", step.sizes.back());
      }
    }
    ASSERT_TRUE(c.readable) << "a window could not be read back";
    ASSERT_TRUE(c.sameSize) << c.detail;
    ASSERT_TRUE(c.enoughStill) << "the full redraw hardly stands still: nothing to compare";
    EXPECT_EQ(c.differ, 0) << c.differ << " of " << c.still << " still pixels differ, " << c.detail;
  }
  // The last size: a press on the middle of the play button as shown (the
  // portrait frame fitted in the window, the button 60 px below the frame's
  // centre of 1080x1920) starts the game.
  const kit::WindowPicture last = kit::captureWindow(keptDisplay.name(), keptWindow);
  ASSERT_FALSE(last.empty());
  const double scale = std::min(last.width / 1080.0, last.height / 1920.0);
  const int x = static_cast<int>(last.width / 2.0), y = static_cast<int>(last.height / 2.0 + 60 * scale);
  onDisplay(keptDisplay.name(), "xdotool mousemove --window " + keptWindow + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " click 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  onDisplay(keptDisplay.name(), "xdotool windowclose " + keptWindow);
  onDisplay(wholeDisplay.name(), "xdotool windowclose " + wholeWindow);
  for (const pid_t game : {games.kept, games.whole}) {
    bool ended = false;
    const int status = waitForExit(game, ended);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto state = kit::lastJsonLine(readFile((dir.path() / "kept.out").string()));
  ASSERT_FALSE(state.is_discarded()) << "no state was dumped at the end";
  EXPECT_EQ(state["scene"], 1) << "the press on the play button as shown did not start the game";
}

// The game scene keeps most of its frame and copies the still scene under
// what moves (the swinging arrow, the character's idle motion) from a
// texture into the window's back buffer: what the window shows must still
// be what a full redraw draws. The two games run apart by a few frames, so
// only what stands still in both (read three times over half a second
// each) is compared, several times over a few seconds.
TEST(Window, TheGameSceneKeptDrawsWhatAFullRedrawDraws) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  TempFolder dir;
  KeptBesideWhole games;
  if (!games.start(dir, {"--scene", "1"})) GTEST_SKIP() << "no Xvfb here";
  ASSERT_TRUE(games.shown()) << "a window never showed";
  const kit::XDisplay &keptDisplay = games.keptDisplay, &wholeDisplay = games.wholeDisplay;
  const std::string &keptWindow = games.keptWindow, &wholeWindow = games.wholeWindow;
  games.both("windowmove", "0 0");
  games.both("windowsize", "431 766");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int compared = 0;
  for (int reading = 0; reading < 6; ++reading) {
    std::vector<kit::WindowPicture> shown, reference;
    for (const int ms : {0, 150, 450}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      shown.push_back(kit::captureWindow(keptDisplay.name(), keptWindow));
      reference.push_back(kit::captureWindow(wholeDisplay.name(), wholeWindow));
    }
    const bool readable = std::none_of(shown.begin(), shown.end(), [](const auto& p) { return p.empty(); }) &&
                          std::none_of(reference.begin(), reference.end(), [](const auto& p) { return p.empty(); });
    ASSERT_TRUE(readable) << "a window could not be read back";
    const int w = shown[0].width, h = shown[0].height;
    const auto sized = [&](const kit::WindowPicture& p) { return p.width == w && p.height == h; };
    if (!std::all_of(shown.begin(), shown.end(), sized) || !std::all_of(reference.begin(), reference.end(), sized))
      continue;  // still settling at its size
    const std::vector<bool> movingKept = nearMoving(shown[0], {shown[1], shown[2]}, 6);
    const std::vector<bool> movingWhole = nearMoving(reference[0], {reference[1], reference[2]}, 6);
    long long still = 0, differ = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        if (movingKept[i] || movingWhole[i]) continue;
        ++still;
        if (shown[0].at(x, y) == reference[0].at(x, y)) continue;
        if (differ++ == 0)
          first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    ASSERT_GT(still, static_cast<long long>(w) * h / 2) << "hardly anything stands still: nothing to compare";
    EXPECT_EQ(differ, 0) << differ << " of " << still << " still pixels differ at reading " << reading << ", " << first;
    ++compared;
  }
  EXPECT_GE(compared, 3) << "the windows hardly ever had the same size";
  games.both("windowclose", "");
  for (const pid_t game : {games.kept, games.whole}) {
    bool ended = false;
    const int status = waitForExit(game, ended);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// The names of the threads of `pid` that Mesa's software rasteriser runs.
int rasteriserThreads(pid_t pid) {
  int count = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code gone;  // the game may have ended
  for (const auto& task : std::filesystem::directory_iterator(tasks, gone))
    if (readFile((task.path() / "comm").string()).rfind("llvmpipe-", 0) == 0) ++count;
  return count;
}

// Mesa's software rasteriser (where there is no GPU) would wake a worker per
// core for every frame; the game asks for two, unless the player set a count.
TEST(Window, AsksTheSoftwareRasteriserForTwoWorkersUnlessThePlayerChoseACount) {
  kit::XDisplay display;
  if (!display.start()) GTEST_SKIP() << "no Xvfb here";
  struct Case {
    std::string environment;
    int expected;
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (cores < 3) GTEST_SKIP() << "too few cores to tell two workers from one per core";
  for (const Case& c : {Case{"LP_NUM_THREADS", 2}, Case{"LP_NUM_THREADS=3", 3}}) {
    SCOPED_TRACE(c.environment);
    TempFolder dir;
    const std::string out = (dir.path() / "out.txt").string(), err = (dir.path() / "err.txt").string();
    // A run that ends by itself: nothing here may close the window while
    // the game is still starting.
    const pid_t game = startWindowed(display, {"--quiet", "--seconds", "2", "--save-dir", (dir.path() / "save").string()},
                                     out, err, {c.environment, "GALLIUM_DRIVER=llvmpipe"});
    ASSERT_GT(game, 0);
    // The workers start with the renderer, a moment after the window shows;
    // all of them at once.
    int threads = 0;
    for (int i = 0; i < 200 && threads == 0 && kill(game, 0) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      threads = rasteriserThreads(game);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (threads > 0) threads = rasteriserThreads(game);
    bool ended = false;
    const int status = waitForExit(game, ended);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(err);
    if (threads == 0) GTEST_SKIP() << "this display is not drawn by Mesa's llvmpipe";
    EXPECT_EQ(threads, c.expected);
  }
}

}  // namespace
