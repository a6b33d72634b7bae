#include "engine/backend/sdl/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/backend/sdl/frame_painter.h"
#include "engine/backend/sdl/partial_present.h"
#include "engine/backend/sdl/present_watchdog.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/browser.h"
#include "engine/prefs/pref_store.h"

namespace eng::sdl {

GameWindow::GameWindow(eng::Log& log, bool online) : log_(log), device_(log, online) {}

GameWindow::SdlVideo::~SdlVideo() {
  if (initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}
void GameWindow::WindowDeleter::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void GameWindow::RendererDeleter::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }

std::unique_ptr<GameWindow> GameWindow::open(const eng::PictureLibrary& pictures, eng::Log& log,
                                             const std::string& contentDir, bool online, std::string& error) {
  std::unique_ptr<GameWindow> w(new GameWindow(log, online));
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a Wayland session, asking for one only prints a warning before X11 is tried.
  if (std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  w->video_.initialised = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    error = std::string("the video driver \"") + driver + "\" shows no window";
    return nullptr;
  }

  // A 9:16 window that fits the display with some room.
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int height = std::max(480, static_cast<int>(usable.h * 0.9));
  const int width = height * 9 / 16;
  // In a browser SDL makes the window's title the page's: it keeps the page's own.
  const char* title = eng::browser::kInBrowser ? "Swingmeter" : "swingmeter";
  // In a browser the renderer is WebGL's: a window made without the OpenGL
  // flag is made again by the renderer, and each making resizes the page's
  // canvas three times over, a new drawing buffer each time.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (eng::browser::kInBrowser ? static_cast<Uint32>(SDL_WINDOW_OPENGL) : Uint32{0});
  w->window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags));
  if (!w->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  w->keepMinimumSize(true);
  w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!w->renderer_) {
    log.info(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software.");
    w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!w->renderer_) {
    error = std::string("SDL renderer: ") + SDL_GetError();
    return nullptr;
  }
  // After the window and the renderer: SDL sets handlers of its own while it makes them.
  w->x11_ = X11ErrorGuard::forWindow(log, w->window_.get());
  w->painter_ = std::make_unique<FramePainter>(w->renderer_.get(), pictures, log, contentDir);
  if (!w->painter_->ok()) {
    error = w->painter_->error();
    return nullptr;
  }
  w->partial_ = PartialPresent::open(w->window_.get(), w->renderer_.get());
  w->painter_->setTargetKeepsFrame(w->partial_ != nullptr);
  if (w->partial_) log.info("Window: frames are kept in the back buffer and only what changed is shown");
  return w;
}

GameWindow::~GameWindow() {
  partial_.reset();
  painter_.reset();
  renderer_.reset();
  window_.reset();
  // The answers to those requests, errors on a window that is already gone
  // included, are read while our handler still listens.
  if (x11_) x11_->sync();
}

// The size hint set at creation does not always reach the window manager
// (SDL rewrites the hints when it places the window), and without a window
// manager nothing holds it: so it is set again once the window shows, and a
// window made smaller still is given the minimum back. Only then: setting
// the hint also puts the window back where SDL last placed it, which would
// undo a move on every resize.
//
// In a browser the page is the window: it has the size the player's screen
// gives it (a phone in landscape is less than 640 CSS pixels tall), and a
// canvas made larger than its box is shown squashed. The frame letterboxes
// into whatever the page has.
void GameWindow::keepMinimumSize(bool setHint) {
  if (eng::browser::kInBrowser) return;
  if (setHint) SDL_SetWindowMinimumSize(window_.get(), kMinWidth, kMinHeight);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  if (w < kMinWidth || h < kMinHeight) SDL_SetWindowSize(window_.get(), std::max(w, kMinWidth), std::max(h, kMinHeight));
}

bool GameWindow::windowLost() {
  if (!x11_ || !x11_->windowLost()) return false;
  x11_->reportLoss();
  return true;
}

void GameWindow::setFullRedraw(bool on) {
  painter_->setFullRedraw(on);
  // A full redraw swaps whole frames; the kept back buffer is only kept without swaps.
  painter_->setTargetKeepsFrame(!on && partial_ != nullptr);
  mustShow_ = true;
}

std::optional<eng::Vec2> GameWindow::toLogical(int windowX, int windowY) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  if (ww <= 0 || wh <= 0) return std::nullopt;
  const float px = windowX * static_cast<float>(ow) / ww, py = windowY * static_cast<float>(oh) / wh;
  const Viewport v = fitPortrait(ow, oh);
  if (px < v.x || py < v.y || px > v.x + v.width || py > v.y + v.height) return std::nullopt;  // on a bar
  const float k = eng::kLogicalHeight / v.height;
  return eng::Vec2{(px - v.x) * k, (py - v.y) * k};
}

bool GameWindow::pollEvents(eng::FrameInput& input, eng::PrefStore& prefs) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        prefs.flush();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          prefs.flush();
        // The window system may have lost what was shown: show the kept frame again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          mustShow_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          keepMinimumSize(e.window.event == SDL_WINDOWEVENT_SHOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive here too: SDL turns the first finger into the mouse.
        if (e.button.button == SDL_BUTTON_LEFT) {
          const auto kind = e.type == SDL_MOUSEBUTTONDOWN ? eng::PointerEvent::Kind::Press
                                                          : eng::PointerEvent::Kind::Release;
          const auto at = toLogical(e.button.x, e.button.y);
          // A press on a letterbox bar still counts as a tap, on no UI element.
          input.pointer.push_back({kind, at, {}});
        }
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.backReleased = true;
        break;
      default:
        break;
    }
  }
  return true;
}

void GameWindow::setDisplayRate(double hz) { displayRate_ = hz > 0 ? hz : 0; }

// Minimised or hidden, the window shows nothing, and the page in a hidden
// tab neither: the game is paused until it shows again.
bool GameWindow::hidden() const {
  if (eng::browser::kInBrowser) return eng::browser::pageHidden();
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void GameWindow::noteHidden(eng::World& world) {
  const bool now = hidden();
  if (now == world.covered(eng::Cover::Hidden)) return;
  world.setCovered(eng::Cover::Hidden, now);
  if (eng::browser::kInBrowser) return;  // the page's own handler covers it there
  const Uint32 flags = SDL_GetWindowFlags(window_.get());
  log_.info(!now ? "Window: shown again; the game goes on"
                 : (flags & SDL_WINDOW_MINIMIZED) != 0 ? "Window: minimised; the game is paused"
                                                       : "Window: hidden; the game is paused");
}

// The display's refresh rate, which paces the loop where vsync does not
// (a software renderer, a window system that ignores it); 60 when unknown.
double GameWindow::refreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60.0;
}

void GameWindow::run(eng::World& world, eng::PrefStore& prefs, const eng::StepLoop::BeforeStep& beforeStep) {
  using Clock = std::chrono::steady_clock;
  bool changed = false;
  long long drawnPixels = 0, targetPixels = 0;
  int drawnWidth = 0, drawnHeight = 0;
  world.setDrawHook([this, &changed, &drawnPixels, &targetPixels, &drawnWidth, &drawnHeight](eng::World& w) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
    if (ow != drawnWidth || oh != drawnHeight) {
      // A new size: the kept back buffer is made again at it (the painter
      // then draws the frame whole), and all of it is shown.
      if (partial_ && !painter_->fullRedraw()) partial_->resized();
      drawnWidth = ow;
      drawnHeight = oh;
      mustShow_ = true;
    }
    changed = painter_->draw(w, ow, oh) || changed;
    drawnPixels += painter_->lastDrawnPixels();
    targetPixels += static_cast<long long>(ow) * oh;
  });
  eng::StepLoop loop;
  auto last = Clock::now();
  const auto runStart = last;
  auto windowCheckedAt = last;
  // A present stuck on a window destroyed from outside ends the game from
  // here, with the save flushed (present_watchdog.h).
  PresentWatchdog watchdog([this] { return x11_ && x11_->windowGoneElsewhere(); }, [&prefs] { prefs.flush(); });
  long long frames = 0, shown = 0, steps = 0;
  Clock::time_point firstShown{};
  mustShow_ = true;
  // A page that comes back from a hidden tab ran no frame meanwhile: that
  // time is not the game's, nor is it to be caught up.
  bool resync = false;
  eng::browser::onPageVisibility([&world, &resync](bool pageHidden) {
    world.setCovered(eng::Cover::Hidden, pageHidden);
    if (!pageHidden) resync = true;
  });
  const double displayPeriod = 1.0 / (displayRate_ > 0 ? displayRate_ : refreshRate());
  const auto frame = [&]() -> bool {
    if (world.device().quitRequested()) return false;
    const auto frameStart = Clock::now();
    // Asked once a second, shown frames or not: a still screen sends the
    // window nothing that could fail. A shown frame needs no question of its
    // own: the copy to a window that is gone fails, and that error marks it
    // lost; a copy that never returns is the watchdog's.
    if (x11_ && frameStart - windowCheckedAt > std::chrono::seconds(1)) {
      x11_->checkWindow();
      windowCheckedAt = frameStart;
    }
    if (windowLost()) return false;
    eng::FrameInput input;
    if (!pollEvents(input, prefs)) return false;
    noteHidden(world);
    // A test display (--display-rate) advances by exactly one of its
    // periods per displayed frame, however long the frame took to make.
    double elapsed = displayRate_ > 0 ? displayPeriod : std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    if (frames == 0) elapsed = std::max(elapsed, eng::FixedStep::kStep);  // the first frame has a step to show
    if (std::exchange(resync, false)) {
      loop.clock().resync();
      elapsed = 0;
    }
    changed = false;
    const eng::StepLoop::Result ran = loop.displayFrame(world, elapsed, std::move(input), beforeStep);
    steps += ran.steps;
    if (!ran.go) return false;
    if (windowLost()) return false;  // nothing to present to
    // Only a step changes what is shown: a displayed frame without one shows
    // the last step's frame again only when the window system lost it. A
    // frame that looks like the last one is not shown again either: a still
    // screen costs the wait for events only.
    if (changed || mustShow_) {
      watchdog.arm();
      if (partial_ && !painter_->fullRedraw()) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
        const PartialPresent::Rect whole{0, 0, ow, oh};
        if (mustShow_)
          partial_->present({&whole, 1}, oh);
        else
          partial_->present(painter_->lastDamage(), oh);
      } else {
        painter_->show();
        SDL_RenderPresent(renderer_.get());
      }
      watchdog.disarm();
      mustShow_ = false;
      if (shown++ == 0) firstShown = Clock::now();
    }
    ++frames;
    // Vsync paces most displays; the limiter holds the display's rate where
    // it does not. A test display runs as fast as it can. In a browser the
    // page's animation frames pace the loop instead.
    if (eng::browser::kInBrowser || displayRate_ > 0) return true;
    const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(displayPeriod));
    if (Clock::now() < next) std::this_thread::sleep_until(next);
    return true;
  };
  const auto finish = [&] {
    world.setDrawHook(nullptr);
    eng::browser::onPageVisibility(nullptr);
    prefs.flush();
    // One line per windowed run, so a slow machine shows up in any bug report.
    const double seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    // The first frame's time on the steady clock lets a launcher tell how
    // long the start took.
    char summary[260];
    std::snprintf(summary, sizeof summary,
                  "Window: %lld frames in %.2f s (%.1f fps), %lld steps, %lld shown, %.1f %% of their pixels drawn, "
                  "%.2f s dropped after stalls; the first at %.6f s of the steady clock",
                  frames, seconds, seconds > 0 ? static_cast<double>(frames) / seconds : 0.0, steps, shown,
                  targetPixels > 0 ? 100.0 * static_cast<double>(drawnPixels) / static_cast<double>(targetPixels)
                                   : 0.0,
                  loop.clock().dropped(), std::chrono::duration<double>(firstShown.time_since_epoch()).count());
    log_.info(summary);
  };
  eng::browser::runFrames(frame, finish);
}

}  // namespace eng::sdl
