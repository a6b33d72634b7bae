#pragma once
// Runs the real game in-process, headless, on the real content, with a save
// folder of its own; and runs the real binary for whole-process checks.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "tests/kit/temp_folder.h"

namespace eng {
class PrefStore;
}

namespace kit {

struct HarnessOptions {
  int scene = 0;
  std::uint64_t seed = 1;
  bool offline = false;
  std::optional<float> autoplay;
  std::string ads = "fill";  // the ad network's profile (--ads)
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  // A second run on the save folder of an earlier one (a restart of the app).
  GameHarness(HarnessOptions options, std::filesystem::path saveDir);
  ~GameHarness();

  app::GameApp& app() { return *app_; }
  eng::World& world() { return app_->world(); }
  eng::PrefStore& prefs() { return app_->prefs(); }
  const std::filesystem::path& saveDir() const { return saveDir_; }

  void frames(long long count) { app_->stepFrames(count); }
  void seconds(double s) { app_->stepSeconds(s); }
  void frame(eng::FrameInput input = {}) { app_->step(std::move(input)); }
  void tap();                          // a press on no UI element
  void tapAt(float x, float y);        // logical pixels, top-left origin
  void click(const std::string& path); // a tap on the button at path (fails the test if none)
  void back();
  // Runs script text (the same commands as --script); fails the test on a bad line.
  void script(const std::string& text);

  eng::GameObject* find(const std::string& path) { return world().find(path); }
  // The picture of the Image at `path` / the text of the Text there; "" (and
  // a failure of the test) when there is no such object or component.
  std::string picture(const std::string& path);
  std::string text(const std::string& path);
  template <class T>
  T* live() {
    return world().findLive<T>();
  }
  nlohmann::json dump() { return app_->state(); }
  // How often the run so far has started `clip`, and logged exactly `text`.
  int clipStarts(const std::string& clip);
  int logLines(const std::string& text);
  // Ends this run (flushing the save) and starts a new app on the same save.
  void restart(HarnessOptions options);

 private:
  void launch(HarnessOptions options);
  std::unique_ptr<TempFolder> ownDir_;
  std::filesystem::path saveDir_;
  std::unique_ptr<app::GameApp> app_;
};

// The saved keys without "TimerDouble", which the double-score countdown
// writes every frame of a period: for tests that check a press left the save
// as it was.
nlohmann::json withoutCountdown(nlohmann::json prefs);

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  bool hung = false;  // still running after kHangSeconds: killed, exitCode 128 + SIGKILL
};

// No run a test starts takes near this, even under the sanitizers on two
// cores; one that does is taken as hung (blocked on a FIFO, say), so the
// suite reports it rather than waiting forever.
inline constexpr int kHangSeconds = 120;

// Runs the swingmeter binary with `args` (no shell), capturing its output;
// `env`: NAME=value entries set in place of this process's own.
ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// Runs any program of the build the same way.
ProcessResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});
// The last non-empty line of `out` as JSON (the state a --dump-state run
// printed at its end); a discarded value when there is none.
nlohmann::json lastJsonLine(const std::string& out);

}  // namespace kit
