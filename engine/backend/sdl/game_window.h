#pragma once
// The desktop window: a resizable, high-DPI portrait window whose 1080x1920
// logical frame is letterboxed; mouse and touch are the primary pointer,
// Escape and the Android back key are the back key. Runs the frame loop:
// whole 1/60 s steps from the real clock (eng::StepLoop), one draw per
// displayed frame, paced by vsync plus a limiter at the display's rate; the
// game is paused while the window is minimised or hidden.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/desktop_device.h"
#include "engine/backend/sdl/x11_error_guard.h"
#include "engine/core/fixed_step.h"
#include "engine/core/input.h"

struct SDL_Renderer;
struct SDL_Window;

namespace eng {
class Log;
class PictureLibrary;
class PrefStore;
class World;
}  // namespace eng

namespace eng::sdl {

class FramePainter;
class PartialPresent;

class GameWindow {
 public:
  // Null, with `error` saying why, when there is no display to open on.
  static std::unique_ptr<GameWindow> open(const eng::PictureLibrary& pictures, eng::Log& log,
                                          const std::string& contentDir, bool online, std::string& error);
  ~GameWindow();

  eng::Device& device() { return device_; }

  // On: every frame is drawn whole and shown, instead of redrawing what
  // changed over the kept frame and showing only changed frames.
  void setFullRedraw(bool on);

  // A made-up display for tests: each displayed frame is 1/hz s of the
  // loop's clock, however long it took, and the loop never waits. 0: the
  // real clock and the real display.
  void setDisplayRate(double hz);

  // Runs until the window closes, the game quits, or `beforeStep` returns
  // false. `beforeStep` comes before each step and may add input. Saves are
  // flushed when the app goes to the background and when the loop ends.
  void run(eng::World& world, eng::PrefStore& prefs, const eng::StepLoop::BeforeStep& beforeStep);

 private:
  GameWindow(eng::Log& log, bool online);
  bool pollEvents(eng::FrameInput& input, eng::PrefStore& prefs);
  bool windowLost();
  bool hidden() const;
  // Pauses the game while the window is hidden, and says so in the log.
  void noteHidden(eng::World& world);
  double refreshRate() const;
  void keepMinimumSize(bool setHint);
  // Smallest window: the portrait frame at a third of 1080x1920.
  static constexpr int kMinWidth = 360;
  static constexpr int kMinHeight = 640;
  std::optional<eng::Vec2> toLogical(int windowX, int windowY) const;

  struct SdlVideo {
    bool initialised = false;
    ~SdlVideo();
  };
  struct WindowDeleter {
    void operator()(SDL_Window* w) const;
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const;
  };

  eng::Log& log_;
  DesktopDevice device_;
  std::unique_ptr<X11ErrorGuard> x11_;  // outlives the window and the display: their ends may err too
  SdlVideo video_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<FramePainter> painter_;
  std::unique_ptr<PartialPresent> partial_;  // null: frames are presented whole
  bool closed_ = false;
  bool mustShow_ = true;  // the window needs the frame shown even if unchanged
  double displayRate_ = 0;
};

}  // namespace eng::sdl
