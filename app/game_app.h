#pragma once
// The whole game as one object: content, save, backends, world and the loop.
// main() runs it from the command line; tests drive the same object headless.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "app/audio_recording.h"
#include "app/cue_log.h"
#include "app/script.h"
#include "engine/core/error.h"
#include "engine/core/fixed_step.h"
#include "engine/core/input.h"

namespace eng {
class AudioOutput;
class ComponentRegistry;
class PhysicsWorld;
class ContentLibrary;
class HapticsOutput;
class HeadlessDevice;
class Log;
class PictureLibrary;
class PrefStore;
class RecordingAudio;
class RecordingHaptics;
class World;
class DesktopWindow;
}  // namespace eng

namespace adsdk {
class ManualClock;
class Sdk;
}  // namespace adsdk

namespace content {
class ClipLibrary;
}  // namespace content

namespace app {

class Autoplay;
class LogFile;
class LogRouting;

class GameApp {
 public:
  static constexpr double kHeadlessStep = eng::FixedStep::kStep;
  static constexpr double kAudioLead = 0.1;  // loop's clock ahead of a real audio device, at most
  static constexpr double kAudioTail = 0.2;  // sound mixed after the last frame of such a run

  explicit GameApp(AppOptions options);
  ~GameApp();  // flushes the save
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Loads the content, opens the save and the backends, builds the start
  // scene. Fails, saying where and why, when the game cannot start.
  eng::Status start();

  // --- headless control -------------------------------------------------
  // One frame of kHeadlessStep with `input` (plus the autoplay's, if on).
  void step(eng::FrameInput input = {});
  void stepFrames(long long count);
  // Steps until `seconds` have passed on the loop's clock (paused steps count).
  void stepSeconds(double seconds);
  // One frame of a display `realSeconds` after the last, through the same
  // loop as the window's: the steps due, each prepared as the window's are.
  eng::StepLoop::Result displayFrame(double realSeconds, eng::FrameInput input = {});
  // Plays script commands; fails at "line N" on a command that cannot run
  // (a click on no button, a screenshot that cannot be written).
  eng::Status play(const std::vector<ScriptCommand>& commands, std::ostream& out);
  eng::Status saveScreenshot(const std::string& path);
  nlohmann::json state();

  // --- whole runs from the command line -----------------------------------
  int runHeadless(std::ostream& out);
  int runWindowed(std::ostream& out);

  eng::World& world() { return *world_; }
  eng::PrefStore& prefs() { return *prefs_; }
  eng::PhysicsWorld& physics() { return *physics_; }
  eng::Log& log() { return *log_; }
  // This run's log file beside the save (null when it could not be opened, or in the browser).
  const LogFile* logFile() const;
  eng::HeadlessDevice& headlessDevice() { return *headlessDevice_; }
  // The recording backends, when the run uses them (null with a real device).
  eng::RecordingAudio* recordingAudio() { return recordingAudio_; }
  eng::RecordingHaptics* recordingHaptics() { return recordingHaptics_; }
  const AppOptions& options() const { return options_; }
  // The ad network the game's ad service runs on.
  adsdk::Sdk& ads() { return *adSdk_; }
  bool quitRequested() const;
  // The internet as the game meets it: the device's reachability and the ad
  // network's, together (a script's offline / online).
  void setOnline(bool online);

 private:
  bool startsOffline() const;
  void openLog();
  void openBackends(bool windowed);
  void buildWorld();
  // The script as the loops play it, one step at a time: runs the commands
  // that take no step, then gives the next step's input. False at the end
  // of the script or on a command that fails (scriptError_ then says which).
  bool nextScriptStep(eng::FrameInput& input, std::ostream& out);
  // One command that takes no step; fails with the why only.
  eng::Status runBetweenSteps(const script::Action& action, std::ostream& out);
  eng::Status loadScriptFile();
  eng::Status useTrialSave();
  // Ends the run: quit hooks, the screenshot asked for, the save, the dump.
  eng::Status finishRun(std::ostream& out);
  int finished(int code, const eng::Status& shot) const;
  bool pastBound() const;
  void keepPaceWithAudio(double lead);
  // Before each step of a display's loop: the bound, the autoplay, the page's questions.
  bool beforeDisplayStep(eng::FrameInput& input, std::ostream* out);

  AppOptions options_;
  std::unique_ptr<LogRouting> logRouting_;  // before the log: it outlives the log's last line
  std::unique_ptr<eng::Log> log_;
  // The save's own lines, each passed on to log_ as about the player's data.
  std::unique_ptr<eng::Log> saveLog_;
  std::unique_ptr<eng::PrefStore> prefs_;
  std::unique_ptr<content::ClipLibrary> clips_;
  std::unique_ptr<eng::PictureLibrary> pictures_;
  std::unique_ptr<eng::PhysicsWorld> physics_;  // before the registry and the world: their bodies step in it
  std::unique_ptr<eng::ComponentRegistry> registry_;
  std::unique_ptr<eng::ContentLibrary> content_;
  std::unique_ptr<eng::HeadlessDevice> headlessDevice_;
  std::unique_ptr<eng::AudioOutput> audio_;
  std::unique_ptr<eng::HapticsOutput> haptics_;
  eng::RecordingAudio* recordingAudio_ = nullptr;
  eng::RecordingHaptics* recordingHaptics_ = nullptr;
  // The ad network outlives the world: the ad service releases its ads into
  // it as the world ends. Its clock is the loop's, moved in the Reports phase.
  std::unique_ptr<adsdk::ManualClock> adClock_;
  std::unique_ptr<adsdk::Sdk> adSdk_;
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<eng::DesktopWindow> window_;
  std::unique_ptr<CueLog> cueLog_;
  std::unique_ptr<AudioRecording> recording_;
  eng::StepLoop displayLoop_;  // displayFrame()'s
  // The script being played and where it stands.
  std::vector<ScriptCommand> script_;
  std::size_t scriptAt_ = 0;
  std::optional<double> waitUntil_;       // of the wait command under way, on the loop's clock
  std::optional<long long> framesLeft_;   // of the frames command under way
  std::optional<eng::Error> scriptError_;
  RecordedFormat recordedFormat_;
  std::filesystem::path trialSaveDir_;  // the no-display fallback's save, removed at the end
  long long framesRun_ = 0;
  bool started_ = false;
  bool audioStalled_ = false;
};

}  // namespace app
