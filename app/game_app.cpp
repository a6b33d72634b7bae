#include "app/game_app.h"

#include <adsdk/sdk.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "app/audio_recording.h"
#include "app/autoplay.h"
#include "app/backends.h"
#include "app/echo_text.h"
#include "app/log_file.h"
#include "app/log_routing.h"
#include "content/audio/clip_library.h"
#include "engine/audio/deferred_audio.h"
#include "app/state_dump.h"
#include "app/termination.h"
#include "content/art/pictures.h"
#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "engine/scene_loading/component_registry.h"
#include "engine/scene_loading/content_library.h"
#include "engine/scene_loading/standard_phases.h"
#include "engine/core/file_access.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/browser.h"
#include "engine/platform/desktop_backend.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/picture.h"
#include "engine/ui/button.h"
#include "game/register_game.h"
#include "game/services/ad_network.h"

#ifndef SWING_CONTENT_DIR
#define SWING_CONTENT_DIR "content"
#endif

namespace app {

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  // The world goes first: its behaviours may still write to the save as they end.
  world_.reset();
  adSdk_.reset();
  // The sound goes before the window and the haptics: its device may still
  // be opening on a thread of its own, inside SDL (a run that ends at once),
  // and no SDL subsystem may quit meanwhile. Ending it waits for the opening.
  audio_.reset();  // closes the device, which ends a recording's raw stream
  window_.reset();
  if (prefs_) prefs_->flush();
  if (recording_) {
    if (const eng::Status done = recording_->finish(recordedFormat_); !done) log_->error(done.error().text());
  }
  if (!trialSaveDir_.empty()) {
    prefs_.reset();
    std::error_code ec;
    std::filesystem::remove_all(trialSaveDir_, ec);
  }
}

// The fallback run nobody asked to keep plays on a save of its own, so the
// player's first real game still starts at level 1 with the tap hint.
eng::Status GameApp::useTrialSave() {
  std::string pattern = (std::filesystem::temp_directory_path() / "swingmeter-trial-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    return eng::Error{std::filesystem::temp_directory_path().string(), "cannot make a temporary save folder there"};
  trialSaveDir_ = pattern;
  options_.saveDir = pattern;
  return eng::Status::success();
}

// The device's reachability and the ad network's are one switch: the network
// is the internet as the game meets it. --offline, or a profile that is
// offline, takes both down.
bool GameApp::startsOffline() const {
  if (options_.offline) return true;
  const adsdk::ProfileResult profile = adsdk::Profile::fromArgument(options_.ads);
  const auto* p = std::get_if<adsdk::Profile>(&profile);
  return p != nullptr && p->knobs().offline;
}

void GameApp::setOnline(bool online) {
  headlessDevice_->setOnline(online);
  if (adSdk_) (void)adSdk_->setKnob("offline", online ? "false" : "true");
}

bool GameApp::quitRequested() const {
  return terminationRequested() || (world_ && world_->device().quitRequested());
}

void GameApp::openLog() {
  using Terminal = LogRouting::Terminal;
  logRouting_ = std::make_unique<LogRouting>(options_.quiet ? Terminal::Nothing
                                             : options_.log ? Terminal::Everything
                                                            : Terminal::PlayerData);
  log_ = std::make_unique<eng::Log>();
  log_->setSink([routing = logRouting_.get()](const eng::LogLine& line) { routing->route(line); });
  saveLog_ = std::make_unique<eng::Log>();
  saveLog_->setSink([log = log_.get()](const eng::LogLine& line) {
    log->write(line.level, line.text, eng::LogSubject::PlayerData);
  });
  // In the browser the console is the log, and the save folder is copied to
  // the browser's storage at each change: no file there.
  if (eng::browser::kInBrowser) return;
  // Beside the player's save, also for a run that falls back to a trial save.
  const std::string dir = options_.saveDir.empty() ? defaultSaveDir() : options_.saveDir;
  eng::Result<std::unique_ptr<LogFile>> file = LogFile::open(dir);
  if (!file) {
    log_->error("log: " + file.error().text() + "; this run's log is not written to a file");
    return;
  }
  logRouting_->setFile(std::move(*file));
}

const LogFile* GameApp::logFile() const { return logRouting_ ? logRouting_->file() : nullptr; }

eng::Status GameApp::start() {
  openLog();
  prefs_ = std::make_unique<eng::PrefStore>(*saveLog_);

  clips_ = std::make_unique<content::ClipLibrary>(*log_, content::ClipLibrary::bakedFolder());
  pictures_ = std::make_unique<eng::PictureLibrary>();
  content::registerPictures(*pictures_);
  physics_ = std::make_unique<eng::PhysicsWorld>();
  registry_ = std::make_unique<eng::ComponentRegistry>();
  eng::registerPhysicsComponents(*registry_, *physics_);
  game::registerGameComponents(*registry_);
  content_ = std::make_unique<eng::ContentLibrary>(*log_, *registry_,
                                                   [this](std::string_view name) { return clips_->get(name); });
  const std::string contentDir = options_.contentDir.empty() ? SWING_CONTENT_DIR : options_.contentDir;
  // A quit asked for during a long load is heard at once, not after it.
  content_->stopWhen([] { return terminationRequested(); });
  // Each problem is logged as it is found; the game starts on what could be read.
  (void)content_->loadDirectory(contentDir);
  if (terminationRequested()) return eng::Error{contentDir, "not loaded: the game was asked to quit"};
  if (content_->sceneCount() == 0) return eng::Error{contentDir + "/scenes", "no scenes found"};
  const int startScene = options_.scene.value_or(0);
  if (startScene >= content_->sceneCount())
    return eng::Error{"--scene " + std::to_string(startScene),
                      "there are only " + std::to_string(content_->sceneCount()) + " scenes"};

  if (!options_.headless) {
    std::string error;
    const eng::DesktopBackend* backend = desktopBackend(error);
    if (backend != nullptr) window_ = backend->openWindow(*pictures_, *log_, contentDir, !startsOffline(), error);
    if (window_) window_->setFullRedraw(options_.fullRedraw);
    if (!window_) {
      // No display: still show something useful rather than a raw SDL error.
      const bool ownSave = !options_.saveDir.empty();
      std::fprintf(stderr,
                   "swingmeter: %s (%s).\n"
                   "swingmeter: running headless instead: the player model plays for %g s of game time%s.\n"
                   "swingmeter: to play in a window, %s.\n",
                   backend != nullptr ? "no display available" : "the window's libraries cannot be loaded",
                   error.c_str(), options_.seconds.value_or(60.0),
                   ownSave ? "" : " on a temporary save; your progress is not touched",
                   backend != nullptr
                       ? "run it from a desktop session (DISPLAY or WAYLAND_DISPLAY set), or over ssh -X"
                       : "keep swingmeter-desktop.so beside the binary, as the build leaves it");
      options_.headless = true;
      if (!options_.autoplay) options_.autoplay = 0.7f;
      if (!options_.seconds && !options_.frames) options_.seconds = 60.0;
      if (!ownSave)
        if (const eng::Status trial = useTrialSave(); !trial) return trial;
    }
  }
  prefs_->open(options_.saveDir.empty() ? defaultSaveDir() : options_.saveDir);
  if (!options_.recordAudio.empty()) {
    recording_ = std::make_unique<AudioRecording>(options_.recordAudio);
    recording_->routeDeviceToFile();
  }
  openBackends(!options_.headless);
  if (recording_) {
    // The device opened through the backend, so the backend is there to ask.
    std::string error;
    const eng::DesktopBackend* backend = desktopBackend(error);
    const std::optional<eng::MixFormat> f = backend != nullptr ? backend->mixFormat(*audio_) : std::nullopt;
    if (!f) {
      recording_.reset();
      return eng::Error{"--record-audio " + options_.recordAudio, "the sound device did not open (see the log)"};
    }
    recordedFormat_ = *f;
  }
  buildWorld();
  started_ = true;
  return eng::Status::success();
}

void GameApp::openBackends(bool windowed) {
  headlessDevice_ = std::make_unique<eng::HeadlessDevice>(*log_);
  headlessDevice_->setOnline(!startsOffline());
  haptics_ = windowed ? openHapticsDevice(*log_) : nullptr;
  if (!haptics_) {
    auto recording = std::make_unique<eng::RecordingHaptics>();
    recordingHaptics_ = recording.get();
    haptics_ = std::move(recording);
  }
  if (windowed && recording_ == nullptr) {
    // A sound server can take a tenth of a second to answer: the window's
    // first frame does not wait for it (haptics are open by now, so nothing
    // else is starting SDL meanwhile).
    audio_ = std::make_unique<eng::DeferredAudio>(*log_, [](eng::Log& log) { return openAudioDevice(log); });
  } else {
    // A headless run uses the recording backends, and so runs as fast as it
    // can, unless --record-audio asks for the device's mix (which is opened at
    // once, windowed too, so its format is known before the first frame). The
    // environment alone (SDL_AUDIODRIVER) never slows a headless run to real time.
    const bool wantAudioDevice = recording_ != nullptr;
    audio_ = wantAudioDevice ? openAudioDevice(*log_) : nullptr;
    if (!audio_) {
      // openAudioDevice() has said why, once; the game goes on silently.
      auto recording = std::make_unique<eng::RecordingAudio>();
      recordingAudio_ = recording.get();
      audio_ = std::move(recording);
    }
  }
}

void GameApp::buildWorld() {
  eng::Device& device = window_ ? window_->device() : static_cast<eng::Device&>(*headlessDevice_);
  world_ = std::make_unique<eng::World>(eng::WorldServices{*log_, *prefs_, device, *audio_, *haptics_},
                                        options_.seed);
  eng::addStandardPhases(*world_);
  game::installGame(*world_);
  // The network draws from the game's seed, so a headless run repeats exactly.
  adClock_ = std::make_unique<adsdk::ManualClock>(0.0);
  adsdk::ProfileResult profile = adsdk::Profile::fromArgument(options_.ads);
  adsdk::SdkOptions adOptions{options_.seed, {}};
  if (auto* p = std::get_if<adsdk::Profile>(&profile)) adOptions.profile = *p;
  if (startsOffline()) (void)adOptions.profile.set("offline", "true");
  try {
    adSdk_ = std::make_unique<adsdk::Sdk>(*adClock_, std::move(adOptions));
  } catch (const std::system_error& e) {
    // The network runs a thread of its own; a machine that cannot start one
    // more plays on without ads rather than not at all.
    log_->error("Ads: " + eng::Error{"the ad network's thread", std::string(e.what()) + "; the game runs without ads"}.text());
  }
  if (adSdk_) game::installAdNetwork(*world_, *adSdk_, *adClock_);
  world_->setContent(content_.get(), content_.get());
  physics_->attach(*world_);
  content_->attach(*world_);
  if (options_.autoplay) autoplay_ = std::make_unique<Autoplay>(*options_.autoplay, options_.seed);
  cueLog_ = std::make_unique<CueLog>(recordingAudio_, recordingHaptics_);
  game::prepareSaveForScene(*world_, options_.scene.value_or(0));
  world_->loadSceneNow(options_.scene.value_or(0));
  cueLog_->collect(world_->frameCount());
}

// --- headless ---------------------------------------------------------------

void GameApp::step(eng::FrameInput input) {
  if (autoplay_) autoplay_->produce(*world_, input);
  keepPaceWithAudio(kAudioLead);
  world_->runFrame(std::move(input), kHeadlessStep);
  cueLog_->collect(world_->frameCount());
  ++framesRun_;
}

bool GameApp::beforeDisplayStep(eng::FrameInput& input, std::ostream* out) {
  cueLog_->collect(world_->frameCount());  // what the step before played
  if (pastBound()) return false;
  if (autoplay_) autoplay_->produce(*world_, input);
  // The page has no --dump-state: it asks for the state on its console.
  if (out != nullptr && eng::browser::takeStateRequest()) *out << "swingmeter-state " << stateLine(state()) << std::endl;
  ++framesRun_;
  return true;
}

eng::StepLoop::Result GameApp::displayFrame(double realSeconds, eng::FrameInput input) {
  return displayLoop_.displayFrame(*world_, realSeconds, std::move(input),
                                   [this](eng::FrameInput& in) { return beforeDisplayStep(in, nullptr); });
}

// A headless run with a real audio device (the disk driver, say) would race
// ahead of the sound card and end before its cues were mixed; so it keeps
// the loop's clock no more than `lead` seconds ahead of the device's clock.
void GameApp::keepPaceWithAudio(double lead) {
  if (audioStalled_ || recordingAudio_ != nullptr || audio_->deviceSeconds() < 0) return;
  using Clock = std::chrono::steady_clock;
  double seen = audio_->deviceSeconds();
  auto progressAt = Clock::now();
  // The device mixes on (silence) while the game is paused: the loop's clock is its match.
  while (audio_->deviceSeconds() + lead < world_->loopTime()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (audio_->deviceSeconds() != seen) {
      seen = audio_->deviceSeconds();
      progressAt = Clock::now();
    } else if (Clock::now() - progressAt > std::chrono::seconds(2)) {
      log_->errorOnce("audio-stalled", "Audio: the device stopped mixing; the run goes on without waiting for it");
      audioStalled_ = true;
      return;
    }
  }
}

bool GameApp::pastBound() const {
  if (options_.frames && framesRun_ >= *options_.frames) return true;
  if (options_.seconds && world_->loopTime() >= *options_.seconds - 1e-9) return true;
  return quitRequested();
}

void GameApp::stepFrames(long long count) {
  for (long long i = 0; i < count && !quitRequested(); ++i) step();
}

void GameApp::stepSeconds(double seconds) {
  const double until = world_->loopTime() + seconds;
  while (world_->loopTime() < until - 1e-9 && !quitRequested()) step();
}

nlohmann::json GameApp::state() {
  cueLog_->collect(world_->frameCount());
  nlohmann::json state = dumpState(*world_, adSdk_.get());
  if (recordingAudio_ != nullptr) {
    state["cues"] = cueLog_->cues();
    state["cuesNotListed"] = cueLog_->cuesNotListed();
  }
  if (recordingHaptics_ != nullptr) {
    state["haptics"] = cueLog_->haptics();
    state["hapticsNotListed"] = cueLog_->hapticsNotListed();
  }
  return state;
}

eng::Status GameApp::play(const std::vector<ScriptCommand>& commands, std::ostream& out) {
  script_ = commands;
  scriptAt_ = 0;
  waitUntil_.reset();
  framesLeft_.reset();
  scriptError_.reset();
  eng::FrameInput input;
  while (!pastBound() && nextScriptStep(input, out)) step(std::exchange(input, eng::FrameInput{}));
  if (scriptError_) return *scriptError_;
  return eng::Status::success();
}

bool GameApp::nextScriptStep(eng::FrameInput& input, std::ostream& out) {
  namespace s = script;
  while (scriptAt_ < script_.size()) {
    const ScriptCommand& c = script_[scriptAt_];
    if (const auto* wait = std::get_if<s::Wait>(&c.action)) {
      // On the loop's clock: a wait under a full-screen ad lets the ad run on.
      if (!waitUntil_) waitUntil_ = world_->loopTime() + wait->seconds;
      if (world_->loopTime() < *waitUntil_ - 1e-9) return true;
      waitUntil_.reset();
    } else if (const auto* frames = std::get_if<s::Frames>(&c.action)) {
      if (!framesLeft_) framesLeft_ = frames->count;
      if (*framesLeft_ > 0) {
        --*framesLeft_;
        return true;
      }
      framesLeft_.reset();
    } else if (const auto* tap = std::get_if<s::Tap>(&c.action)) {
      input.addTap(tap->at);
      ++scriptAt_;
      return true;
    } else if (const auto* click = std::get_if<s::Click>(&c.action)) {
      eng::GameObject* target = world_->find(click->path);
      if (target == nullptr || target->getComponent<eng::Button>() == nullptr) {
        const std::string why = target == nullptr
                                    ? "expected the path of an object of the current scene, no object at " + echoed(click->path)
                                    : "expected a button, " + echoed(click->path) + " has none";
        scriptError_ = eng::Error{"line " + std::to_string(c.line), why};
        return false;
      }
      input.addTap(std::nullopt, click->path);
      ++scriptAt_;
      return true;
    } else if (std::holds_alternative<s::Back>(c.action)) {
      input.backReleased = true;
      ++scriptAt_;
      return true;
    } else if (eng::Status done = runBetweenSteps(c.action, out); !done) {
      scriptError_ = eng::Error{"line " + std::to_string(c.line), done.error().text()};
      return false;
    }
    ++scriptAt_;
  }
  return false;
}

eng::Status GameApp::runBetweenSteps(const script::Action& action, std::ostream& out) {
  namespace s = script;
  if (const auto* i = std::get_if<s::SetInt>(&action)) {
    prefs_->setInt(i->key, i->value);
  } else if (const auto* f = std::get_if<s::SetFloat>(&action)) {
    prefs_->setFloat(f->key, f->value);
  } else if (const auto* str = std::get_if<s::SetString>(&action)) {
    prefs_->setString(str->key, str->value);
  } else if (const auto* online = std::get_if<s::SetOnline>(&action)) {
    setOnline(online->online);
  } else if (const auto* knob = std::get_if<s::AdsKnob>(&action)) {
    if (!adSdk_) return eng::Error{"", "ads-knob: this run has no ad network"};
    if (const std::optional<adsdk::ProfileError> bad = adSdk_->setKnob(knob->knob, knob->value))
      return eng::Error{"", "ads-knob: " + bad->text()};
    setOnline(!adSdk_->knobs().offline);  // "ads-knob offline true" is the same switch
  } else if (std::holds_alternative<s::Dump>(action)) {
    out << stateLine(state()) << "\n";
  } else if (const auto* shot = std::get_if<s::Screenshot>(&action)) {
    return saveScreenshot(shot->file);
  }
  return eng::Status::success();
}

eng::Status GameApp::saveScreenshot(const std::string& path) {
  // A FIFO or a device there would hold the write until a reader came.
  if (const eng::Status writable = eng::checkWritableFile(path); !writable)
    return eng::Error{"screenshot " + echoed(path), writable.error().why};
  std::string error;
  const eng::DesktopBackend* backend = desktopBackend(error);
  if (backend == nullptr ||
      !backend->saveOffscreen(*world_, *pictures_, *log_,
                              options_.contentDir.empty() ? SWING_CONTENT_DIR : options_.contentDir, path, error))
    return eng::Error{"screenshot " + echoed(path), error};
  return eng::Status::success();
}

eng::Status GameApp::finishRun(std::ostream& out) {
  world_->quit();
  keepPaceWithAudio(-kAudioTail);  // let the last cues reach the device
  eng::Status shot;
  if (!options_.screenshot.empty()) shot = saveScreenshot(options_.screenshot);
  prefs_->flush();
  if (options_.dumpState) out << stateLine(state()) << "\n";
  return shot;
}

// The run's exit code after finishRun(): a screenshot asked for on the
// command line that could not be written fails the run, said on stderr
// (even with --quiet: it is the answer to the command, not a log line).
int GameApp::finished(int code, const eng::Status& shot) const {
  if (shot) return code;
  std::fprintf(stderr, "swingmeter: --%s\n", shot.error().text().c_str());
  return code != 0 ? code : 1;
}

eng::Status GameApp::loadScriptFile() {
  const std::string shown = echoed(options_.scriptFile);
  const eng::Result<std::string> text = eng::readBoundedFile(options_.scriptFile, kMaxScriptBytes);
  if (!text) return eng::Error{"--script " + shown, text.error().why};
  auto parsed = parseScript(*text);
  if (!parsed) return eng::Error{"script " + shown, parsed.error().text()};
  script_ = std::move(*parsed);
  scriptAt_ = 0;
  return eng::Status::success();
}

int GameApp::runHeadless(std::ostream& out) {
  int code = 0;
  if (!options_.scriptFile.empty()) {
    const std::string shown = echoed(options_.scriptFile);
    if (const eng::Status read = loadScriptFile(); !read) {
      std::fprintf(stderr, "swingmeter: %s\n", read.error().text().c_str());
      return 2;
    }
    if (const eng::Status played = play(std::vector<ScriptCommand>(script_), out); !played) {
      std::fprintf(stderr, "swingmeter: script %s: %s\n", shown.c_str(), played.error().text().c_str());
      code = 2;
    }
  } else {
    if (!options_.frames && !options_.seconds) options_.seconds = 10.0;
    while (!pastBound()) step();
  }
  const eng::Status shot = finishRun(out);
  if (!options_.dumpState && !options_.quiet)
    std::fprintf(stderr, "swingmeter: ran %lld frames, %.2f s of game time; scene %d, level %d, coins %.0f\n",
                 framesRun_, world_->time(), world_->sceneIndex(), prefs_->getInt("Level"),
                 std::round(prefs_->getFloat("Coin")));
  return finished(code, shot);
}

int GameApp::runWindowed(std::ostream& out) {
  if (!window_) return runHeadless(out);
  // A script plays in the window as it does headless: the same commands on
  // the same steps, whatever the display's rate.
  const bool scripted = !options_.scriptFile.empty();
  if (scripted) {
    if (const eng::Status read = loadScriptFile(); !read) {
      std::fprintf(stderr, "swingmeter: %s\n", read.error().text().c_str());
      return 2;
    }
  }
  window_->setDisplayRate(options_.displayRate);
  window_->run(*world_, *prefs_, [this, &out, scripted](eng::FrameInput& input) {
    if (scripted && (pastBound() || !nextScriptStep(input, out))) return false;
    return beforeDisplayStep(input, &out);
  });
  const int code = finished(0, finishRun(out));
  if (scriptError_) {
    std::fprintf(stderr, "swingmeter: script %s: %s\n", echoed(options_.scriptFile).c_str(), scriptError_->text().c_str());
    return 2;
  }
  return code;
}

}  // namespace app
