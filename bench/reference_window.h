#pragma once
// The window the plain SDL reference programs (bench_floor_gauge,
// bench_equal_damage) open, as the game opens its own: 9:16 at 90 % of the
// usable display height, an accelerated renderer with vsync; and the
// summary lines they print, which bench_window_cost reads.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace bench {

struct ReferenceWindow {
  struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  int width = 0, height = 0;

  // After SDL_Init(SDL_INIT_VIDEO). False, with the reason printed after
  // `who`, where no window or renderer could be made.
  bool open(const char* who, const char* title, Uint32 flags) {
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    height = std::max(480, static_cast<int>(usable.h * 0.9));
    width = height * 9 / 16;
    window.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window)
      renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
      std::fprintf(stderr, "%s: SDL window or renderer: %s\n", who, SDL_GetError());
      return false;
    }
    return true;
  }
};

// "<n> frames in <t> s (<f> fps)<extra>", the first frame on the steady
// clock, and the process's CPU time and peak RSS.
inline void printSummary(const char* who, long frames, double wall, std::chrono::steady_clock::time_point firstShown,
                         const std::string& extra) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  std::printf("%s: %ld frames in %.2f s (%.1f fps)%s\n", who, frames, wall, wall > 0 ? frames / wall : 0.0,
              extra.c_str());
  std::printf("%s: first frame at %.6f s of the steady clock\n", who,
              std::chrono::duration<double>(firstShown.time_since_epoch()).count());
  std::printf("%s: cpu %.3f s (%.1f %% of one core), peak rss %ld KB\n", who, cpu, wall > 0 ? 100 * cpu / wall : 0.0,
              usage.ru_maxrss);
}

}  // namespace bench
