/*
 * Puts the SDL window, audio, haptics and offscreen drawing behind the engine's desktop
 * interfaces. Callers take the one shared backend and open what they need from it; calls are
 * forwarded to the SDL classes, and what is opened belongs to the caller.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include "engine/audio/audio_output.h"
#include "engine/backend/sdl/frame_painter.h"
#include "engine/backend/sdl/game_window.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_haptics.h"
#include "engine/platform/haptics.h"

namespace eng::sdl {

namespace {

class SdlWindow final : public DesktopWindow {
 public:
  explicit SdlWindow(std::unique_ptr<GameWindow> window) : window_(std::move(window)) {}
  Device& device() override { return window_->device(); }
  void setFullRedraw(bool on) override { window_->setFullRedraw(on); }
  void setDisplayRate(double hz) override { window_->setDisplayRate(hz); }
  void run(World& world, PrefStore& prefs, const StepLoop::BeforeStep& beforeStep) override {
    window_->run(world, prefs, beforeStep);
  }

 private:
  std::unique_ptr<GameWindow> window_;
};

class SdlBackend final : public DesktopBackend {
 public:
  // Null when GameWindow::open gives no window; `error` is handed to it for the reason. Otherwise
  // the wrapper takes sole ownership of the window.
  std::unique_ptr<DesktopWindow> openWindow(const PictureLibrary& pictures, Log& log, const std::string& contentDir,
                                            bool online, std::string& error) const override {
    std::unique_ptr<GameWindow> window = GameWindow::open(pictures, log, contentDir, online, error);
    if (!window) return nullptr;
    return std::make_unique<SdlWindow>(std::move(window));
  }

  // Null when no device can be opened, which openSdlAudio logs, so callers must allow for it.
  std::unique_ptr<AudioOutput> openAudio(Log& log) const override { return openSdlAudio(log); }

  // Only an SdlAudio knows its device's format, hence the cast; another kind of output gives
  // nullopt. A device in signed 16-bit samples reports 16 bits and not float.
  std::optional<MixFormat> mixFormat(const AudioOutput& audio) const override {
    const auto* device = dynamic_cast<const SdlAudio*>(&audio);
    if (device == nullptr) return std::nullopt;
    const AudioDeviceFormat& f = device->device();
    return MixFormat{f.frequency, f.channels, static_cast<int>(SDL_AUDIO_BITSIZE(f.format)),
                     SDL_AUDIO_ISFLOAT(f.format) != 0};
  }

  std::unique_ptr<HapticsOutput> openHaptics(Log& log) const override { return openSdlHaptics(log); }

  bool saveOffscreen(World& world, const PictureLibrary& pictures, Log& log, const std::string& contentDir,
                     const std::string& path, std::string& error) const override {
    return FramePainter::saveOffscreen(world, pictures, log, contentDir, path, error);
  }
};

}  // namespace

const DesktopBackend& sdlBackend() {
  // Built on the first call and kept until the program ends, so the reference can be held. It has
  // no fields and its methods are const, so callers share no changing state through it.
  static const SdlBackend backend;
  return backend;
}

}  // namespace eng::sdl
