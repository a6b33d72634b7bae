#pragma once
// How work meant for another thread is started. The browser build has no
// threads (it would need a cross-origin-isolated page and a pool of workers
// made before start-up), so there the work is deferred: it runs on the
// calling thread when its result is first asked for. Natively it runs at
// once on a thread of its own, as before.
#include <future>

namespace eng {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
inline constexpr std::launch kWorkerLaunch = std::launch::deferred;
#else
inline constexpr bool kHasThreads = true;
inline constexpr std::launch kWorkerLaunch = std::launch::async;
#endif

}  // namespace eng
