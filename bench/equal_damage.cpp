// A second reference for the game's drawing cost, one that changes about as
// much of its window as the game's busiest screen redraws: a plain SDL
// program that keeps its back buffer (never swapped, like the game's
// window) and each frame redraws, inside a few rectangles, a full-window
// background texture, three pulsing see-through discs and a 160x300
// wobbling sprite, then shows only those rectangles. At 518x921 that is
// about 260k pixels changed a frame. Paced at 60 frames per second like the
// game's window loop; prints the same summary lines as bench_floor_gauge.
//
//   xvfb-run -a bench_equal_damage [SECONDS]
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "bench/reference_window.h"
#include "engine/backend/sdl/partial_present.h"

namespace {

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
using Rect = eng::sdl::PartialPresent::Rect;

// A texture of `w` x `h` filled by `paint(x, y)` (0xAARRGGBB).
template <typename Paint>
Texture makeTexture(SDL_Renderer* r, int w, int h, Paint paint) {
  std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = paint(x, y);
  Texture t(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
  if (t) SDL_UpdateTexture(t.get(), nullptr, pixels.data(), w * 4);
  return t;
}

Uint32 argb(int a, int r, int g, int b) {
  return static_cast<Uint32>(a) << 24 | static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | static_cast<Uint32>(b);
}

// A filled disc as a fan of triangles.
void disc(SDL_Renderer* r, float cx, float cy, float radius, SDL_Color c) {
  std::vector<SDL_Vertex> v;
  constexpr int kSteps = 64;
  for (int i = 0; i < kSteps; ++i) {
    const float t0 = 2 * std::numbers::pi_v<float> * i / kSteps, t1 = 2 * std::numbers::pi_v<float> * (i + 1) / kSteps;
    v.push_back({{cx, cy}, c, {0, 0}});
    v.push_back({{cx + radius * std::cos(t0), cy + radius * std::sin(t0)}, c, {0, 0}});
    v.push_back({{cx + radius * std::cos(t1), cy + radius * std::sin(t1)}, c, {0, 0}});
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "equal_damage: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  bench::ReferenceWindow window;
  if (!window.open("equal_damage", "equal damage", 0)) {
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* const r = window.renderer.get();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  // Without a back buffer that is kept, this program measures nothing the game does.
  const std::unique_ptr<eng::sdl::PartialPresent> partial = eng::sdl::PartialPresent::open(window.window.get(), r);
  if (!partial) {
    std::fprintf(stderr, "equal_damage: the GL driver cannot show part of a frame (GLX_MESA_copy_sub_buffer)\n");
    SDL_Quit();
    return 1;
  }
  Texture background = makeTexture(r, w, h, [&](int x, int y) {
    return argb(255, 60 + 120 * y / h, 150 + (x * 7 + y * 3) % 40, 230 - 60 * y / h);
  });
  const int spriteW = 160 * h / 921, spriteH = 300 * h / 921;
  Texture sprite = makeTexture(r, spriteW, spriteH, [&](int x, int y) {
    const bool edge = x < 6 || y < 6 || x >= spriteW - 6 || y >= spriteH - 6;
    return edge ? argb(255, 40, 30, 70) : argb(255, 250, 120 + 100 * y / spriteH, 60 + (x / 12 % 2) * 80);
  });
  SDL_SetTextureBlendMode(background.get(), SDL_BLENDMODE_NONE);

  const float unit = h / 921.0f;
  struct Disc {
    float x, y, radius;
    SDL_Color color;
  };
  const Disc discs[] = {{w * 0.3f, h * 0.25f, 118 * unit, {255, 230, 120, 0}},
                        {w * 0.7f, h * 0.45f, 128 * unit, {140, 220, 255, 0}},
                        {w * 0.4f, h * 0.7f, 123 * unit, {255, 140, 200, 0}}};
  const float spriteX = w * 0.65f, spriteY = h * 0.78f;
  const auto boxOf = [&](float cx, float cy, float halfW, float halfH) {
    return Rect{std::max(0, static_cast<int>(cx - halfW)), std::max(0, static_cast<int>(cy - halfH)),
                std::min(w, static_cast<int>(std::ceil(cx + halfW))), std::min(h, static_cast<int>(std::ceil(cy + halfH)))};
  };
  // The bands the frame is redrawn in: each disc's box, and the sprite's
  // box wide enough for its wobble. They do not overlap.
  std::vector<Rect> bands;
  for (const Disc& d : discs) bands.push_back(boxOf(d.x, d.y, d.radius, d.radius));
  bands.push_back(boxOf(spriteX, spriteY, spriteW * 0.5f + 20 * unit, spriteH * 0.5f + 8 * unit));

  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  long frames = 0;
  long long changed = 0;
  Clock::time_point firstShown{};
  for (bool running = true; running && std::chrono::duration<double>(Clock::now() - begin).count() < seconds;) {
    const auto frameStart = Clock::now();
    for (SDL_Event e; SDL_PollEvent(&e);)
      if (e.type == SDL_QUIT) running = false;
    const float t = static_cast<float>(frames) / 60;
    const bool first = frames == 0;
    const Rect whole{0, 0, w, h};
    for (const Rect& band : first ? std::vector<Rect>{whole} : bands) {
      const SDL_Rect clip{band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0};
      SDL_RenderSetClipRect(r, &clip);
      SDL_RenderCopy(r, background.get(), &clip, &clip);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      for (int i = 0; i < 3; ++i) {
        Disc d = discs[i];
        d.color.a = static_cast<Uint8>(110 + 90 * std::sin(t * 3 + i * 2.1f));
        disc(r, d.x, d.y, d.radius * (0.9f + 0.1f * std::sin(t * 2 + i)), d.color);
      }
      const SDL_FRect at{spriteX - spriteW / 2.0f + 18 * unit * std::sin(t * 5), spriteY - spriteH / 2.0f + 6 * unit * std::cos(t * 4),
                         static_cast<float>(spriteW), static_cast<float>(spriteH)};
      SDL_RenderCopyF(r, sprite.get(), nullptr, &at);
      changed += static_cast<long long>(clip.w) * clip.h;
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (first)
      partial->present({&whole, 1}, h);
    else
      partial->present(bands, h);
    if (frames++ == 0) firstShown = Clock::now();
    const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    if (Clock::now() < next) std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  char drawn[64];
  std::snprintf(drawn, sizeof drawn, ", window %dx%d, %.1f %% of their pixels drawn", w, h,
                frames > 0 ? 100.0 * static_cast<double>(changed) / (static_cast<double>(frames) * w * h) : 0.0);
  // The textures go with the renderer that made them, before it.
  background.reset();
  sprite.reset();
  window = {};
  SDL_Quit();
  bench::printSummary("equal_damage", frames, wall, firstShown, drawn);
  return 0;
}
