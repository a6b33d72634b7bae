// The floor for the game's drawing cost: a plain SDL program that opens the
// same kind of window as the game, clears it and draws one flat gauge (a
// rim, nine zone bands, a face, ticks, a hub) and a swinging arrow at 60
// frames per second, paced like the game's window loop: each pixel of the
// gauge is filled once, about 50k fragments a frame at the window's size.
// It prints its CPU time and peak RSS so the game, run the same way for the
// same time (and with the same LP_NUM_THREADS), can be compared with it.
//
//   xvfb-run -a bench_floor_gauge [SECONDS]
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <thread>
#include <string>
#include <vector>

#include "bench/reference_window.h"

namespace {

struct Band {
  float from, to;  // signed degrees, positive to the left of vertical
  SDL_Color color;
};

// Neighbours share an edge exactly, so the nine bands cover 57.5 down to -58.5 with no gap or
// overlap; move both copies of an edge together.
constexpr Band kBands[] = {
    {41.5f, 57.5f, {232, 52, 63, 255}},   {26.5f, 41.5f, {255, 138, 26, 255}}, {13.5f, 26.5f, {255, 210, 31, 255}},
    {5.5f, 13.5f, {155, 226, 45, 255}},   {-6.5f, 5.5f, {30, 211, 106, 255}},  {-14.5f, -6.5f, {155, 226, 45, 255}},
    {-26.5f, -14.5f, {255, 210, 31, 255}}, {-41.5f, -26.5f, {255, 138, 26, 255}}, {-58.5f, -41.5f, {232, 52, 63, 255}},
};

// Turns every shape into coloured triangles in one list. Nothing reaches the renderer until
// flush(), and the destructor does not flush. Later shapes paint over earlier ones, so call order
// is depth order. The renderer is borrowed and must outlive this object.
class Shapes {
 public:
  explicit Shapes(SDL_Renderer* r) : r_(r) {}
  // Annulus sector from `a0` to `a1` (degrees counter-clockwise from +x, y up on screen).
  void arc(float cx, float cy, float inner, float outer, float a0, float a1, SDL_Color c) {
    // One step per 3 degrees, at least two: a half circle gets 60, a 0.8 degree tick gets 2. The
    // absolute value lets a1 be below a0, as it is for the bands.
    const int steps = std::max(2, static_cast<int>(std::abs(a1 - a0) / 3));
    for (int i = 0; i < steps; ++i) {
      const float t0 = rad(a0 + (a1 - a0) * i / steps), t1 = rad(a0 + (a1 - a0) * (i + 1) / steps);
      quad(point(cx, cy, inner, t0), point(cx, cy, outer, t0), point(cx, cy, outer, t1), point(cx, cy, inner, t1), c);
    }
  }
  // With an inner radius of 0 two corners of each quad meet at the centre, so one of its two
  // triangles has no area.
  void disc(float cx, float cy, float radius, SDL_Color c) { arc(cx, cy, 0, radius, 0, 360, c); }
  // A fan from the first point, so the whole outline must be visible from there. Five points give
  // three triangles; fewer than three points give none.
  void polygon(const std::vector<SDL_FPoint>& pts, SDL_Color c) {
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) triangle(pts[0], pts[i], pts[i + 1], c);
  }
  void flush() {
    if (!v_.empty()) SDL_RenderGeometry(r_, nullptr, v_.data(), static_cast<int>(v_.size()), nullptr, 0);
    v_.clear();
  }

 private:
  static float rad(float deg) { return deg * std::numbers::pi_v<float> / 180; }
  // SDL's y grows downwards, hence the minus for the sine.
  static SDL_FPoint point(float cx, float cy, float radius, float t) {
    return {cx + radius * std::cos(t), cy - radius * std::sin(t)};
  }
  void triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color col) {
    for (SDL_FPoint p : {a, b, c}) v_.push_back({p, col, {0, 0}});
  }
  void quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d, SDL_Color col) {
    triangle(a, b, c, col);
    triangle(a, c, d, col);
  }
  SDL_Renderer* r_;
  std::vector<SDL_Vertex> v_;
};

// The gauge's radius in logical pixels of a 1920 tall frame: at 518x921 it fills
// about 52k pixels a frame, as the floor the game is measured against does.
constexpr float kGaugeRadius = 359;

void drawFrame(SDL_Renderer* r, int w, int h, float arrowDegrees) {
  SDL_SetRenderDrawColor(r, 110, 190, 240, 255);
  SDL_RenderClear(r);
  Shapes s(r);
  const float unit = static_cast<float>(h) / 1920;  // logical pixel
  const float cx = w / 2.0f, cy = h * 0.204f, radius = kGaugeRadius * unit;
  // Rings that meet but do not overlap: every pixel of the gauge once.
  s.arc(cx, cy, radius * 0.9f, radius * 1.02f, 0, 180, {250, 200, 60, 255});
  s.arc(cx, cy, radius * 0.82f, radius * 0.9f, 0, 180, {255, 246, 220, 255});
  for (const Band& b : kBands) s.arc(cx, cy, radius * 0.47f, radius * 0.82f, 90 + b.to, 90 + b.from, b.color);
  s.arc(cx, cy, radius * 0.47f, radius * 0.82f, 0, 90 + kBands[8].to, {44, 47, 99, 255});
  s.arc(cx, cy, radius * 0.47f, radius * 0.82f, 90 + kBands[0].to, 180, {44, 47, 99, 255});
  s.arc(cx, cy, 0, radius * 0.47f, 0, 180, {44, 47, 99, 255});
  for (int deg = -58; deg <= 57; deg += 4) s.arc(cx, cy, radius * 0.85f, radius * 0.88f, 89.6f + deg, 90.4f + deg, {30, 20, 60, 255});
  const float t = arrowDegrees * std::numbers::pi_v<float> / 180;
  auto at = [&](float along, float across) {
    return SDL_FPoint{cx - std::sin(t) * along + std::cos(t) * across, cy - std::cos(t) * along - std::sin(t) * across};
  };
  s.polygon({at(radius * 0.8f, 0), at(radius * 0.06f, 9 * unit), at(-radius * 0.15f, 5 * unit),
             at(-radius * 0.15f, -5 * unit), at(radius * 0.06f, -9 * unit)},
            {255, 75, 85, 255});
  s.disc(cx, cy, 30 * unit, {250, 200, 60, 255});
  s.disc(cx, cy, 9 * unit, {255, 75, 85, 255});
  s.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_gauge: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  bench::ReferenceWindow w;
  if (!w.open("floor_gauge", "floor", SDL_WINDOW_RESIZABLE)) {
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* const renderer = w.renderer.get();

  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  long frames = 0;
  Clock::time_point firstShown{};
  float angle = 57, step = -1.796875f;
  for (bool running = true; running && std::chrono::duration<double>(Clock::now() - begin).count() < seconds;) {
    const auto frameStart = Clock::now();
    for (SDL_Event e; SDL_PollEvent(&e);)
      if (e.type == SDL_QUIT) running = false;
    angle += step;
    if (angle <= -58 || angle >= 57) step = -step;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    drawFrame(renderer, ow, oh, angle);
    SDL_RenderPresent(renderer);
    if (frames++ == 0) firstShown = Clock::now();
    const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    if (Clock::now() < next) std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  // Read before the window goes: its size is part of what was measured.
  // Every frame is drawn whole and swapped, so all of its pixels are drawn.
  const std::string drawn = ", window " + std::to_string(w.width) + "x" + std::to_string(w.height) +
                            ", 100.0 % of their pixels drawn";
  w = {};
  SDL_Quit();
  bench::printSummary("floor_gauge", frames, wall, firstShown, drawn);
  return 0;
}
