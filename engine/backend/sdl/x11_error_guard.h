#pragma once
// X11 reports a request on a window that is gone (destroyed by the window
// manager or by `xdotool windowclose`) as an error, and Xlib's own handler
// then ends the process on the spot: no save flushed, exit status 1. While
// a guard lives, such errors only mark the window as lost, so the frame loop
// ends and the game quits as if the window had been closed. Other X errors
// are logged once and the game goes on.
//
// Xlib keeps one error handler per process, so the guard's state is too;
// one guard at a time (the game has one window).
#include <memory>

struct SDL_Window;

namespace eng {
class Log;
}

namespace eng::sdl {

class X11ErrorGuard {
 public:
  // A guard for `window` when it lives on an X11 display; null otherwise.
  static std::unique_ptr<X11ErrorGuard> forWindow(Log& log, SDL_Window* window);
  // `display` is the window's X display (an X11 Display*), `window` its X window.
  X11ErrorGuard(Log& log, void* display, unsigned long window = 0);
  ~X11ErrorGuard();  // puts the previous handler back
  X11ErrorGuard(const X11ErrorGuard&) = delete;
  X11ErrorGuard& operator=(const X11ErrorGuard&) = delete;

  // An X error said the window (or its drawable) no longer exists.
  bool windowLost() const;
  // Says once, for information, why the game quits.
  void reportLoss();
  // Waits for the server's answers to every request so far, so their errors
  // reach this guard; before SDL puts its own handler back at shutdown.
  void sync();
  // Asks the server whether the window still exists (one round trip): a
  // window destroyed from outside answers with an error, which marks it
  // lost. Now and then from the frame loop, since a still screen sends the
  // window nothing that could fail (a shown frame's copy fails by itself).
  void checkWindow();
  // The same question from another thread, over an X connection of its own
  // (the frame loop's may be held by a driver call that never returns):
  // true when the server says the window no longer exists.
  bool windowGoneElsewhere() const;

 private:
  Log& log_;
  void* display_;
  unsigned long window_;
  bool installed_ = false;
  bool reported_ = false;
};

}  // namespace eng::sdl
