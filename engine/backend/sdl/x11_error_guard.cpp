#include "engine/backend/sdl/x11_error_guard.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "engine/core/log.h"

// Last: Xlib defines macros (Status, Bool, ...) that clash with names of ours.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SWING_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace eng::sdl {

namespace {
// Set from inside Xlib's error callback, read by the frame loop.
std::atomic<bool> gWindowLost{false};
std::atomic<int> gOtherErrors{0};
std::atomic<unsigned char> gFirstOtherCode{0};

#if defined(SWING_HAVE_X11)
using Handler = int (*)(Display*, XErrorEvent*);
Handler gPrevious = nullptr;

// The GLX extension's "bad drawable" error code is relative to its first
// error number, which differs by server; a destroyed window shows up as
// BadWindow or BadDrawable on the core protocol in any case.
int onXError(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || gWindowLost.load()) {
    gWindowLost.store(true);
  } else {
    if (gOtherErrors.fetch_add(1) == 0) gFirstOtherCode.store(e->error_code);
  }
  return 0;
}
#endif
}  // namespace

std::unique_ptr<X11ErrorGuard> X11ErrorGuard::forWindow(Log& log, SDL_Window* window) {
#if defined(SWING_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) == SDL_TRUE && wm.subsystem == SDL_SYSWM_X11)
    return std::make_unique<X11ErrorGuard>(log, wm.info.x11.display, wm.info.x11.window);
#else
  (void)log;
  (void)window;
#endif
  return nullptr;
}

X11ErrorGuard::X11ErrorGuard(Log& log, void* display, unsigned long window)
    : log_(log), display_(display), window_(window) {
  gWindowLost.store(false);
  gOtherErrors.store(0);
#if defined(SWING_HAVE_X11)
  gPrevious = XSetErrorHandler(&onXError);
  installed_ = true;
#endif
}

X11ErrorGuard::~X11ErrorGuard() {
#if defined(SWING_HAVE_X11)
  if (installed_) XSetErrorHandler(gPrevious);
#endif
  if (gOtherErrors.load() > 0)
    log_.error("Window: " + std::to_string(gOtherErrors.load()) + " X errors (the first with code " +
               std::to_string(static_cast<int>(gFirstOtherCode.load())) + ") were ignored");
}

void X11ErrorGuard::sync() {
#if defined(SWING_HAVE_X11)
  if (installed_ && display_ != nullptr) XSync(static_cast<Display*>(display_), False);
#endif
}

void X11ErrorGuard::checkWindow() {
#if defined(SWING_HAVE_X11)
  if (!installed_ || display_ == nullptr || window_ == 0 || gWindowLost.load()) return;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // On a window that is gone the reply is BadDrawable, which onXError takes.
  XGetGeometry(static_cast<Display*>(display_), static_cast<::Window>(window_), &root, &x, &y, &width, &height, &border,
               &depth);
#endif
}

bool X11ErrorGuard::windowGoneElsewhere() const {
#if defined(SWING_HAVE_X11)
  if (!installed_ || display_ == nullptr || window_ == 0) return false;
  Display* own = XOpenDisplay(DisplayString(static_cast<Display*>(display_)));
  if (own == nullptr) return false;  // no answer is no proof
  XWindowAttributes attributes{};
  // Fails (BadWindow, taken by onXError) once the window is destroyed.
  const bool exists = XGetWindowAttributes(own, static_cast<::Window>(window_), &attributes) != 0;
  XCloseDisplay(own);
  return !exists;
#else
  return false;
#endif
}

bool X11ErrorGuard::windowLost() const { return gWindowLost.load(); }

void X11ErrorGuard::reportLoss() {
  if (reported_) return;
  reported_ = true;
  log_.info("Window: closed from outside; the game saves and quits");
}

}  // namespace eng::sdl
