// What a draw call costs on Mesa's software rasteriser next to the triangles
// it carries, through SDL's GL renderer as the game draws, timed as process
// CPU (the rasteriser's workers included) into an offscreen target of the
// window's size (518x921). A moving part of a picture can go out as its own
// soft-edged shapes, a few dozen small triangles in the batch every plain
// shape shares, or as a kept image: one textured quad, but a call of its
// own, sent again for every damaged rectangle it meets. Which is cheaper
// depends on these prices.
//
// Each case draws the same 60 small parts (about 20 px across) a frame over
// a cleared target; the cases take turns, FRAMES frames at a time, for
// ROUNDS rounds, and each one's median round is kept (the machine is shared):
//   - shapes, one call: each part 24 triangles, all in one call;
//   - shapes, a call each: the same, one call per part;
//   - quads, one call: each part one quad of one texture, all in one call;
//   - quads, a call each: one call per quad, the same texture;
//   - quads, a call and a clip each: the same, each with a clip of its own
//     (as a draw sent once per damaged rectangle is);
//   - quads, a texture each: alternating between two textures.
// It prints the microseconds a frame of each (the clear alone taken off)
// and the prices read from them: a triangle, a plain call, a textured call,
// a clip change and a texture change. SDL joins consecutive calls that
// change nothing into one, so a call of its own costs next to nothing
// unless it changes the clip or the texture.
//
//   bench_draw_call_cost [FRAMES, default 120] [ROUNDS, default 9]
//
// LP_NUM_THREADS applies as set by the caller. Without GL it says so and
// does nothing.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/kit/offscreen_gl.h"

namespace {

constexpr int kParts = 60;
constexpr int kTrianglesAPart = 24;  // a four-pointed twinkle, feather and all
constexpr float kPartRadius = 10;

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

SDL_FPoint centreOf(int part, int frame) {
  // Spread over the target and moving a little each frame, as sparks do.
  const float a = static_cast<float>(part) * 0.7f + static_cast<float>(frame) * 0.02f;
  return {259 + 220 * std::cos(a) * static_cast<float>(part % 7 + 3) / 9,
          460 + 420 * std::sin(a * 1.3f) * static_cast<float>(part % 5 + 4) / 8};
}

// A fan of soft-edged slivers about the centre, 24 triangles: a core in
// the colour and a ring fading to nothing, as the game's shapes are.
void addShape(std::vector<SDL_Vertex>& v, std::vector<int>& idx, SDL_FPoint c) {
  constexpr int kSpokes = kTrianglesAPart / 3;
  const int centre = static_cast<int>(v.size());
  v.push_back({c, {255, 255, 255, 200}, {0, 0}});
  for (int i = 0; i < kSpokes; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kSpokes;
    const float r = i % 2 == 0 ? kPartRadius : kPartRadius * 0.3f;
    v.push_back({{c.x + r * std::cos(a), c.y + r * std::sin(a)}, {255, 255, 255, 200}, {0, 0}});
    v.push_back({{c.x + (r + 1) * std::cos(a), c.y + (r + 1) * std::sin(a)}, {255, 255, 255, 0}, {0, 0}});
  }
  for (int i = 0; i < kSpokes; ++i) {
    const int in0 = centre + 1 + 2 * i, out0 = in0 + 1;
    const int in1 = centre + 1 + 2 * ((i + 1) % kSpokes), out1 = in1 + 1;
    idx.insert(idx.end(), {centre, in0, in1, in0, out0, out1, in0, out1, in1});
  }
}

void addQuad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, SDL_FPoint c) {
  const int first = static_cast<int>(v.size());
  const float r = kPartRadius + 1;
  v.push_back({{c.x - r, c.y - r}, {255, 255, 255, 255}, {0, 0}});
  v.push_back({{c.x + r, c.y - r}, {255, 255, 255, 255}, {1, 0}});
  v.push_back({{c.x + r, c.y + r}, {255, 255, 255, 255}, {1, 1}});
  v.push_back({{c.x - r, c.y + r}, {255, 255, 255, 255}, {0, 1}});
  idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

enum class Case { Clear, ShapesOneCall, ShapesACallEach, QuadsOneCall, QuadsACallEach, QuadsAClipEach, QuadsATextureEach };

struct Drawing {
  SDL_Renderer* r;
  SDL_Texture* textures[2];
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;

  void send(SDL_Texture* texture) {
    if (idx.empty()) return;
    SDL_RenderGeometry(r, texture, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    v.clear();
    idx.clear();
  }

  void frame(Case which, int f) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 120, 170, 90, 255);
    SDL_RenderClear(r);
    if (which == Case::Clear) return;
    const bool shapes = which == Case::ShapesOneCall || which == Case::ShapesACallEach;
    const bool together = which == Case::ShapesOneCall || which == Case::QuadsOneCall;
    for (int p = 0; p < kParts; ++p) {
      const SDL_FPoint c = centreOf(p, f);
      if (shapes) {
        addShape(v, idx, c);
      } else {
        addQuad(v, idx, c);
      }
      if (together) continue;
      if (which == Case::QuadsAClipEach) {
        const SDL_Rect clip{static_cast<int>(c.x) - 16, static_cast<int>(c.y) - 16, 32, 32};
        SDL_RenderSetClipRect(r, &clip);
      }
      send(shapes ? nullptr : textures[which == Case::QuadsATextureEach ? p % 2 : 0]);
    }
    send(shapes ? nullptr : textures[0]);
  }
};

double microsecondsAFrame(kit::OffscreenGl& gl, Drawing& d, Case which, int frames) {
  for (int f = 0; f < 10; ++f) d.frame(which, f);  // shaders made, caches warm
  gl.finish();
  const double start = processSeconds();
  for (int f = 0; f < frames; ++f) {
    d.frame(which, f);
    // A frame is drawn whole before the next starts, as a shown one is.
    gl.finish();
  }
  return (processSeconds() - start) * 1e6 / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  kit::OffscreenGl gl(518, 921);
  if (!gl.ok()) {
    std::printf("draw_call_cost: skipped: %s\n", gl.error().c_str());
    return 0;
  }
  Drawing d{gl.renderer(), {}, {}, {}};
  for (SDL_Texture*& t : d.textures) {
    t = SDL_CreateTexture(gl.renderer(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 24, 24);
    std::vector<Uint32> texels(24 * 24, 0xC0FFFFFFu);
    SDL_UpdateTexture(t, nullptr, texels.data(), 24 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  std::printf("%d parts a frame, medians of %d rounds of %d frames, LP_NUM_THREADS=%s\n", kParts, rounds, frames,
              std::getenv("LP_NUM_THREADS") != nullptr ? std::getenv("LP_NUM_THREADS") : "(Mesa's default)");
  struct Row {
    Case which;
    const char* label;
    double us = 0;
    std::vector<double> runs;
  };
  Row rows[] = {{Case::Clear, "clear alone", 0, {}},
                {Case::ShapesOneCall, "shapes, one call", 0, {}},
                {Case::ShapesACallEach, "shapes, a call each", 0, {}},
                {Case::QuadsOneCall, "quads, one call", 0, {}},
                {Case::QuadsACallEach, "quads, a call each", 0, {}},
                {Case::QuadsAClipEach, "quads, a call and a clip each", 0, {}},
                {Case::QuadsATextureEach, "quads, a texture each", 0, {}}};
  for (int round = 0; round < rounds; ++round)
    for (Row& row : rows) row.runs.push_back(microsecondsAFrame(gl, d, row.which, frames));
  for (Row& row : rows) {
    std::nth_element(row.runs.begin(), row.runs.begin() + rounds / 2, row.runs.end());
    row.us = row.runs[static_cast<std::size_t>(rounds / 2)];
  }
  std::printf("%-32s %12s\n", "each frame", "us a frame");
  for (const Row& row : rows) std::printf("%-32s %12.1f\n", row.label, row.which == Case::Clear ? row.us : row.us - rows[0].us);
  const auto us = [&](Case which) { return rows[static_cast<int>(which)].us; };
  const double perTriangle = (us(Case::ShapesOneCall) - us(Case::Clear)) / (kParts * kTrianglesAPart);
  std::printf("prices: a soft-edged triangle %.2f us (its fill included), a plain call %.1f us, a textured call %.1f us,\n"
              "        a clip change %.1f us, a texture change %.1f us\n",
              perTriangle, (us(Case::ShapesACallEach) - us(Case::ShapesOneCall)) / (kParts - 1),
              (us(Case::QuadsACallEach) - us(Case::QuadsOneCall)) / (kParts - 1),
              (us(Case::QuadsAClipEach) - us(Case::QuadsACallEach)) / kParts,
              (us(Case::QuadsATextureEach) - us(Case::QuadsACallEach)) / (kParts - 1));
  for (SDL_Texture* t : d.textures) SDL_DestroyTexture(t);
  return 0;
}
