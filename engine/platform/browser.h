#pragma once
// The page that the browser build runs in. Natively every call here is the
// plain desktop behaviour, so callers need no #ifdefs of their own.
//
// The browser owns the event loop: a program must not block in it, or the
// page freezes and never draws. So the frame loop is handed over, and the
// browser calls one frame per animation frame (paced by the display; none
// while the tab is hidden). Saves live in an in-memory folder that is copied to the
// browser's lasting storage (IndexedDB) after each change and when the page
// is hidden or closed.
#include <functional>
#include <string_view>

namespace eng::browser {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kInBrowser = true;
#else
inline constexpr bool kInBrowser = false;
#endif

// Runs `frame` until it returns false, then `finish` once. Natively a plain
// loop that returns after `finish`. In the browser it returns at once to the
// page's event loop, never to the caller's caller, so the caller's locals
// stay alive for every frame.
void runFrames(const std::function<bool()>& frame, const std::function<void()>& finish);

// Whether the page is hidden (its tab in the background, the browser
// minimised). Natively never.
bool pageHidden();
// `changed` runs when the page is hidden or shown again, at once, between
// frames: a hidden tab runs no frame that could notice. Natively never runs.
// An empty function stops the calls.
void onPageVisibility(std::function<void(bool hidden)> changed);

// The save folder changed: have the browser copy it to lasting storage.
// Copies do not overlap; changes during one are copied right after it.
void savesChanged();

// True when another tab of the page holds the save: this one plays from the
// saved progress and writes nothing, as a second copy on a desktop does. The
// page decides before the game starts (web/saves.js). Never natively.
bool saveHeldByAnotherTab();

// True once after the page asked for the state of the game (the smoke test
// and a curious developer: swingmeter.requestState() in the console).
bool takeStateRequest();

// One line of the platform log on the page's console: console.error for an
// error, console.info otherwise. Natively nothing (the app's log routing
// writes the terminal and the log file).
void consoleLine(bool error, std::string_view text);

}  // namespace eng::browser
