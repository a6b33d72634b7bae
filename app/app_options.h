#pragma once
// What the command line asks of a run.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct AppOptions {
  bool headless = false;
  std::optional<long long> frames;  // bound of the run
  std::optional<double> seconds;    // bound of the run, on the loop's clock (paused steps count)
  std::uint64_t seed = 1;
  std::string saveDir;              // empty: the platform's per-user folder
  std::optional<int> scene;         // start scene (tests); default: home (0)
  std::string scriptFile;
  bool dumpState = false;
  std::string screenshot;           // PNG of the last frame
  bool offline = false;
  std::optional<float> autoplay;    // player model skill 0..1
  std::string contentDir;           // empty: the content built in
  bool quiet = false;               // no log lines on stderr (tests)
  bool log = false;                 // every log line on stderr, not only those about the save (CI, tests)
  bool fullRedraw = false;          // draw and show every frame whole (for comparison)
  std::string recordAudio;          // WAV file of the mix; a headless run then keeps pace with the device
  bool resetProgress = false;       // erase the save (kept aside) and quit
  bool assumeYes = false;           // no question before --reset-progress
  std::string ads = "fill";         // the ad network's profile: a name or a JSON file
  double displayRate = 0;           // a made-up display of this many Hz for the window's loop (tests); 0: real
};

// The folder of the saved progress when --save-dir does not name one.
std::string defaultSaveDir();

// Parses argv. Returns the exit code to stop with (0 after --help) or nothing
// to go on; prints usage errors itself.
std::optional<int> parseOptions(int argc, char** argv, AppOptions& options);

}  // namespace app
