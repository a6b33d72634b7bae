#pragma once
// On a machine without a GPU the window is drawn by Mesa's software
// rasteriser, llvmpipe. By default it keeps one worker thread per core and
// wakes all of them for every flush, once a frame. The game redraws only
// what changed, so most frames fill a few thousand pixels: waking a dozen
// threads for them costs several times the fill itself (on the home screen,
// over half the process's CPU went to those wake-ups). Two workers still
// fill a whole frame in parallel (the first frame, a new screen) and keep
// 60 frames a second in play, at a fraction of the wake-ups.
//
// GPU drivers ignore the setting; a player's own LP_NUM_THREADS is kept.
// Call it first thing in main(): it sets an environment variable, which is
// only safe while no other thread runs.
namespace eng::sdl {

inline constexpr unsigned kSoftwareRasteriserThreads = 2;

void limitSoftwareRasteriserThreads();

}  // namespace eng::sdl
