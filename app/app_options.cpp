#include "app/app_options.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <CLI/CLI.hpp>
#include <adsdk/profile.h>
#include <sys/stat.h>

#include "app/audio_recording.h"
#include "app/echo_text.h"
#include "app/log_file.h"
#include "app/script.h"
#include "app/run_limits.h"
#include "engine/scene_loading/content_library.h"
#include "engine/core/error.h"
#include "engine/core/file_access.h"
#include "engine/core/number_chars.h"
#include "engine/platform/browser.h"

namespace app {

// The per-user folder every SDL game keeps its data in, made if missing
// (the owner's only): $XDG_DATA_HOME, else ~/.local/share, then
// swingmeter/swingmeter/; in the browser /libsdl/..., which the page keeps
// in its storage. Found here rather than through SDL, which a headless run
// does not load. "saves" where there is no such folder.
std::string defaultSaveDir() {
  std::string base;
  if (eng::browser::kInBrowser) {
    base = "/libsdl";
  } else if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    return "saves";
  }
  if (base.back() == '/') base.pop_back();
  std::string dir = base + "/swingmeter/swingmeter/";
  // Each folder on the way, as mkdir -p would, but private to the player.
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    const std::string folder = dir.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "saves";
  }
  return dir;
}

namespace {

// Every value is read here from its text, so a bad one gets one line naming
// the option and what it allows, never a library's message or exit code.
template <class T>
eng::Result<T> wholeFrom(const char* option, const std::string& text, T min, T max, const std::string& allowed) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Three ways to fail: no number or one too large for T, leftover characters as in "60x", and a
  // value outside the limits, which are themselves allowed. For the unsigned seed, "-1" already
  // fails to parse.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return eng::Error{option, "expected " + allowed + ", got " + echoed(text)};
  return value;
}

eng::Result<double> numberFrom(const char* option, const std::string& text, double min, double max,
                               const std::string& allowed) {
  double value = 0;
  const auto [end, ec] = eng::floatFromChars(text.data(), text.data() + text.size(), value);
  // Written as a negated "inside the range" so that NaN, for which both comparisons are false, is
  // refused too.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= min && value <= max))
    return eng::Error{option, "expected " + allowed + ", got " + echoed(text)};
  return value;
}

// A bad profile as one line: the file and the key quoted like a script's
// line (a key or value may hold a newline or a megabyte), then the why,
// whose quoted value is cut and escaped the same way.
std::string adsErrorText(const adsdk::ProfileError& bad) {
  std::string text;
  if (!bad.file.empty()) text += echoed(bad.file) + ": ";
  if (!bad.key.empty()) text += echoed(bad.key) + ": ";
  return text + escaped(bad.why, 2 * kEchoLimit);
}

// "--autoplay" without a value means the default skill.
eng::Result<float> skillFrom(const std::string& text) {
  // Only a missing value gets the default; "--autoplay 0" is a skill of 0.
  if (text.empty()) return 0.7f;
  const eng::Result<double> skill = numberFrom("--autoplay", text, 0, 1, "a skill from 0 to 1");
  if (!skill) return skill.error();
  return static_cast<float>(*skill);
}

// The texts of the valued options, read once the command line has parsed.
struct Texts {
  std::string frames, seconds, seed, scene, autoplay, displayRate;
};

eng::Status readValues(const CLI::App& cli, const Texts& t, AppOptions& o) {
  if (cli.count("--frames") > 0) {
    const auto v = wholeFrom<long long>("--frames", t.frames, 0, kMaxRunFrames,
                                        "a whole number of frames from 0 to " + std::to_string(kMaxRunFrames));
    if (!v) return v.error();
    o.frames = *v;
  }
  if (cli.count("--seconds") > 0) {
    const auto v = numberFrom("--seconds", t.seconds, 0, kMaxRunSeconds, "seconds from 0 to 10000000");
    if (!v) return v.error();
    o.seconds = *v;
  }
  if (cli.count("--seed") > 0) {
    const auto v = wholeFrom<std::uint64_t>("--seed", t.seed, 0, std::numeric_limits<std::uint64_t>::max(),
                                            "a whole number from 0 to 18446744073709551615");
    if (!v) return v.error();
    o.seed = *v;
  }
  if (cli.count("--scene") > 0) {
    constexpr int kLast = eng::ContentLibrary::kMaxSceneIndex;
    const auto v = wholeFrom<int>("--scene", t.scene, 0, kLast, "a scene index from 0 (home) to " + std::to_string(kLast));
    if (!v) return v.error();
    o.scene = *v;
  }
  if (cli.count("--display-rate") > 0) {
    const auto v = numberFrom("--display-rate", t.displayRate, 1, 1000, "a display rate from 1 to 1000 Hz");
    if (!v) return v.error();
    o.displayRate = *v;
  }
  if (cli.count("--autoplay") > 0) {
    const eng::Result<float> skill = skillFrom(t.autoplay);
    if (!skill) return skill.error();
    o.autoplay = *skill;
  }
  return eng::Status::success();
}

// The files and folders the options name, checked before anything opens:
// each must be what the run will use it as, so a FIFO, a device, a missing
// folder or a 100 MB script stops the run here with one line rather than
// blocking it, swamping it or failing it at the end.
eng::Status checkPaths(const AppOptions& o) {
  const auto named = [](const char* option, const std::string& path, const eng::Status& s) -> eng::Status {
    if (s) return s;
    return eng::Error{std::string(option) + " " + echoed(path), s.error().why};
  };
  if (!o.scriptFile.empty())
    if (auto s = named("--script", o.scriptFile, eng::checkReadableFile(o.scriptFile, kMaxScriptBytes)); !s) return s;
  if (!o.screenshot.empty())
    if (auto s = named("--screenshot", o.screenshot, eng::checkWritableFile(o.screenshot)); !s) return s;
  if (!o.recordAudio.empty()) {
    if (auto s = named("--record-audio", o.recordAudio, eng::checkWritableFile(o.recordAudio)); !s) return s;
    // The sound device streams to a file beside it first.
    const std::string partial = AudioRecording(o.recordAudio).partialFile().string();
    if (auto s = named("--record-audio", o.recordAudio, eng::checkWritableFile(partial)); !s) return s;
  }
  if (!o.contentDir.empty()) {
    std::error_code ec;
    const std::filesystem::path scenes = std::filesystem::path(o.contentDir) / "scenes";
    if (!std::filesystem::is_directory(o.contentDir, ec))
      return eng::Error{"--content-dir " + echoed(o.contentDir), "expected a folder of scenes/ and resources/, " +
                                                                    std::string(ec ? ec.message() : "not a folder")};
    if (!std::filesystem::is_directory(scenes, ec))
      return eng::Error{"--content-dir " + echoed(o.contentDir), "expected a folder of scenes/ and resources/, it has no scenes/"};
    bool anyScene = false;
    for (std::filesystem::directory_iterator it(scenes, ec), end; !ec && it != end && !anyScene; it.increment(ec))
      anyScene = it->path().extension() == ".json";
    if (!anyScene)
      return eng::Error{"--content-dir " + echoed(o.contentDir), "expected a folder of scenes/ and resources/, its scenes/ has no .json file"};
  }
  return eng::Status::success();
}

// The library also reports requests for help or version by throwing a ParseError, so they must be
// told apart from real mistakes.
bool asksForHelp(const CLI::ParseError& e) {
  return dynamic_cast<const CLI::CallForHelp*>(&e) != nullptr ||
         dynamic_cast<const CLI::CallForAllHelp*>(&e) != nullptr ||
         dynamic_cast<const CLI::CallForVersion*>(&e) != nullptr;
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, AppOptions& o) {
  // No name of our own: the usage line shows the program as the player ran it
  // (./play passes its own name on).
  CLI::App cli{"swingmeter: stop the swinging arrow in the best zone to fill the level bar."};
  cli.footer("\nControls: click or touch to tap (stops the arrow, presses buttons); Escape is the back key.\n"
             "Progress is saved as you play in " + defaultSaveDir() +
             "\nTo start over: --reset-progress (the old save is kept beside it).\n"
             "The log of each run is written beside the save, to " + LogFile::kName + " (the run before's kept as " +
             LogFile::kLastRunName + ");\nthe console shows only what concerns your saved progress, unless --log.");
  Texts t;
  cli.add_flag("--headless", o.headless, "Run without a window on a fixed 1/60 s step");
  cli.add_option("--frames", t.frames, "Stop after N frames")->type_name("N");
  cli.add_option("--seconds", t.seconds, "Stop after S seconds of 1/60 s steps (paused ones count)")->type_name("S");
  cli.add_option("--seed", t.seed, "Seed of the random generator")->type_name("N");
  cli.add_option("--save-dir", o.saveDir, "Folder of the saved progress (default: the per-user folder)")
      ->type_name("DIR");
  cli.add_option("--scene", t.scene, "Start scene index (0 home, 1 game)")->type_name("I");
  cli.add_option("--script", o.scriptFile, "Play the commands of FILE (see README)")->type_name("FILE");
  cli.add_flag("--dump-state", o.dumpState, "Print the state as JSON at the end");
  cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG")->type_name("FILE");
  cli.add_flag("--offline", o.offline, "Start with no internet");
  cli.add_option("--autoplay", t.autoplay, "Let a player model play (skill 0..1; default 0.7)")
      ->expected(0, 1)
      ->type_name("[SKILL]");
  cli.add_option("--record-audio", o.recordAudio,
                 "Record the mix to a WAV file (a headless run then keeps pace with the sound device)")
      ->type_name("FILE.wav");
  cli.add_flag("--reset-progress", o.resetProgress, "Start over: put the saved progress aside and quit");
  cli.add_flag("--yes", o.assumeYes, "Do not ask before --reset-progress (for scripts)");
  cli.add_option("--content-dir", o.contentDir, "Folder of scenes and resources (default: built in)")
      ->type_name("DIR");
  cli.add_flag("--quiet", o.quiet, "No log lines on the console");
  cli.add_flag("--log", o.log, "Every log line on the console too (it is always in " + std::string(LogFile::kName) +
                                   " beside the save)");
  cli.add_flag("--full-redraw", o.fullRedraw, "Draw every frame whole instead of only what changed");
  cli.add_option("--display-rate", t.displayRate,
                 "Run the window on a made-up display of HZ frames a second, as fast as it can (tests)")
      ->type_name("HZ");
  cli.add_option("--ads", o.ads, "How the ad network behaves: fill, no-fill, flaky, slow, offline, or a JSON file")
      ->type_name("NAME|FILE.json");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (asksForHelp(e)) return cli.exit(e);
    // One line, and the usage error's code whatever the library's own would be.
    std::fprintf(stderr, "swingmeter: %s (--help lists the options)\n", escaped(e.what(), 200).c_str());
    return 2;
  }
  if (const eng::Status read = readValues(cli, t, o); !read) {
    std::fprintf(stderr, "swingmeter: %s\n", read.error().text().c_str());
    return 2;
  }
  if (const eng::Status paths = checkPaths(o); !paths) {
    std::fprintf(stderr, "swingmeter: %s\n", paths.error().text().c_str());
    return 2;
  }
  // Read once here so a bad profile stops the run before anything opens.
  if (const adsdk::ProfileResult ads = adsdk::Profile::fromArgument(o.ads);
      const auto* bad = std::get_if<adsdk::ProfileError>(&ads)) {
    std::fprintf(stderr, "swingmeter: --ads: %s\n", adsErrorText(*bad).c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
