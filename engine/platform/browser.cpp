/*
 * Runs the frame loop and talks to the page, with one set of definitions for Emscripten and one
 * for native builds. In the browser, runFrames gives a heap-held pair of callbacks to the main
 * loop, which calls runOneFrame until a frame returns false. Natively the loop runs in place, and
 * the page calls do nothing or answer false.
 */
#include "engine/platform/browser.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>
#include <utility>
#endif

namespace eng::browser {

#if defined(__EMSCRIPTEN__)
namespace {

struct FrameLoop {
  std::function<bool()> frame;
  std::function<void()> finish;
};

std::function<void(bool)>& visibilityHandler() {
  static std::function<void(bool)> handler;  // the page has one visibility; so has this
  return handler;
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (visibilityHandler()) visibilityHandler()(event->hidden != 0);
  return EM_FALSE;
}

void runOneFrame(void* arg) {
  auto* loop = static_cast<FrameLoop*>(arg);
  if (loop->frame()) return;
  // Cancelled first so that no further frame is scheduled on the pair, which is freed once finish
  // returns.
  emscripten_cancel_main_loop();
  const std::unique_ptr<FrameLoop> done(loop);  // handed over in runFrames
  loop->finish();
}

}  // namespace

// The page's script (web/saves.js) does the copying; these are its doors.
EM_JS(void, swing_saves_changed, (), { if (Module.swingSaves) Module.swingSaves.changed(); });
// Only an explicit false counts: while swingSaveOwner is undefined, the save is not reported as
// held elsewhere.
EM_JS(int, swing_save_held_elsewhere, (), { return Module.swingSaveOwner === false ? 1 : 0; });
EM_JS(int, swing_take_state_request, (), {
  const wanted = Module.swingStateWanted ? 1 : 0;
  Module.swingStateWanted = false;
  return wanted;
});

void runFrames(const std::function<bool()>& frame, const std::function<void()>& finish) {
  // fps 0: the browser's animation frames pace the loop. The last argument
  // stops the caller here, with its stack kept, instead of returning.
  auto loop = std::make_unique<FrameLoop>(FrameLoop{frame, finish});
  emscripten_set_main_loop_arg(runOneFrame, loop.release(), 0, 1);
}

EM_JS(void, swing_console_line, (int error, const char* text), {
  const line = UTF8ToString(text);
  if (error) console.error(line); else console.info(line);
});

bool pageHidden() {
  EmscriptenVisibilityChangeEvent state;
  // A failed query counts as visible.
  return emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.hidden != 0;
}

void onPageVisibility(std::function<void(bool hidden)> changed) {
  visibilityHandler() = std::move(changed);
  // An empty handler registers null, which removes the callback.
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityHandler() ? visibilityChanged : nullptr);
}

void savesChanged() { swing_saves_changed(); }

bool saveHeldByAnotherTab() { return swing_save_held_elsewhere() != 0; }

// UTF8ToString reads up to a terminating zero, which a string_view need not have; the temporary
// string supplies it and lives until the call returns.
void consoleLine(bool error, std::string_view text) { swing_console_line(error ? 1 : 0, std::string(text).c_str()); }

bool takeStateRequest() { return swing_take_state_request() != 0; }

#else

void runFrames(const std::function<bool()>& frame, const std::function<void()>& finish) {
  // The condition does all the work, so at least one frame runs.
  while (frame()) {
  }
  finish();
}

bool pageHidden() { return false; }

void onPageVisibility(std::function<void(bool hidden)>) {}

void savesChanged() {}

bool saveHeldByAnotherTab() { return false; }

bool takeStateRequest() { return false; }

void consoleLine(bool, std::string_view) {}

#endif

}  // namespace eng::browser
