// What the kept frame costs the rasteriser, counted rather than timed: the
// real game, headless and seeded, drawn frame by frame by the window's
// painter into an offscreen GL target of the window's size (518x921, the
// game's window on a 1280x1024 screen), keeping its frame as a back buffer
// that is never swapped does. Per frame, averaged over 20 s of play after
// the first 5 s:
//   - changed: pixels that differ from the frame before (read back);
//   - redrawn: the area of the rectangles the painter redraws;
//   - copied: of those, the pixels copied from the kept still scene under
//     what moves, and repainted: the pixels of that copy painted again;
//   - fragments: pixels the rasteriser filled (a GL occlusion query);
//   - rectangles, calls (geometry and copies) and triangles sent; the
//     changes of clip and of texture from call to call, and the calls that
//     changed either, on average and in the busiest frame (each such change
//     within a frame costs the software rasteriser a copy of its state,
//     kept for later frames: the busiest frame sets the memory).
// The goal it prints beside them: fragments at most 3x the changed pixels
// plus the floor's 52k (bench_floor_gauge fills about 52k a frame).
//
//   bench_frame_fill [PICTURE...]   (the game scene under autoplay and left
//                                    alone, and the home screen left alone)
//
// Pictures named on the command line are left out of every frame (painted
// as nothing), to see what one part of a screen costs.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/art/pictures.h"
#include "engine/backend/sdl/frame_painter.h"
#include "engine/core/log.h"
#include "engine/render/picture.h"
#include "tests/kit/game_harness.h"
#include "tests/kit/offscreen_gl.h"

namespace {

constexpr int kWidth = 518, kHeight = 921;
constexpr long long kFloorFragments = 52000;

// GL's occlusion query, reached through SDL (no GL loader in the build).
struct SamplesPassed {
  using Gen = void (*)(GLsizei, GLuint*);
  using Begin = void (*)(GLenum, GLuint);
  using End = void (*)(GLenum);
  using Get = void (*)(GLuint, GLenum, GLuint*);
  Gen gen = reinterpret_cast<Gen>(SDL_GL_GetProcAddress("glGenQueries"));
  Begin begin = reinterpret_cast<Begin>(SDL_GL_GetProcAddress("glBeginQuery"));
  End end = reinterpret_cast<End>(SDL_GL_GetProcAddress("glEndQuery"));
  Get get = reinterpret_cast<Get>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
  GLuint query = 0;
  bool ok() const { return gen && begin && end && get; }
};

struct Run {
  const char* name;
  int scene;
  std::optional<float> autoplay;
};

void measure(const Run& run, const eng::PictureLibrary& pictures, eng::Log& log) {
  kit::OffscreenGl gl(kWidth, kHeight);
  if (!gl.ok()) {
    std::printf("frame_fill: skipped: %s\n", gl.error().c_str());
    return;
  }
  SamplesPassed samples;
  if (!samples.ok()) {
    std::printf("frame_fill: skipped: the GL driver has no occlusion query\n");
    return;
  }
  samples.gen(1, &samples.query);
  kit::GameHarness game({.scene = run.scene, .seed = 3, .autoplay = run.autoplay});
  eng::sdl::FramePainter painter(gl.renderer(), pictures, log, SWING_CONTENT_DIR);
  painter.setTargetKeepsFrame(true);
  constexpr int kSettle = 5 * 60, kFrames = 20 * 60;
  long long changed = 0, redrawn = 0, copied = 0, repainted = 0, fragments = 0, rects = 0;
  std::vector<eng::Color> last;
  eng::sdl::SdlCanvas::DrawStats atStart;
  std::size_t mostStates = 0;  // in one frame: the rasteriser's memory follows the busiest
  for (int f = 0; f < kSettle + kFrames; ++f) {
    game.frame();
    if (f == kSettle) {
      atStart = painter.canvas().drawStats();
    }
    SDL_RenderFlush(gl.renderer());
    samples.begin(GL_SAMPLES_PASSED, samples.query);
    const std::size_t statesBefore = painter.canvas().drawStats().stateChanges;
    painter.draw(game.world(), kWidth, kHeight);
    SDL_RenderFlush(gl.renderer());
    if (f >= kSettle) mostStates = std::max(mostStates, painter.canvas().drawStats().stateChanges - statesBefore);
    samples.end(GL_SAMPLES_PASSED);
    GLuint passed = 0;
    samples.get(samples.query, GL_QUERY_RESULT, &passed);
    std::vector<eng::Color> pixels = gl.pixels();
    if (f >= kSettle) {
      fragments += passed;
      redrawn += painter.lastDrawnPixels();
      copied += painter.lastCopiedPixels();
      repainted += painter.lastUnderlayPaintedPixels();
      rects += static_cast<long long>(painter.lastDamage().size());
      for (std::size_t i = 0; i < pixels.size() && i < last.size(); ++i)
        if (pixels[i].r != last[i].r || pixels[i].g != last[i].g || pixels[i].b != last[i].b) ++changed;
    }
    last = std::move(pixels);
  }
  const double n = kFrames;
  const eng::sdl::SdlCanvas::DrawStats& drawn = painter.canvas().drawStats();
  const double perChanged = changed > 0 ? static_cast<double>(fragments) / static_cast<double>(changed) : 0;
  const double goal = 3.0 * static_cast<double>(changed) / n + kFloorFragments;
  std::printf("%-13s changed %7.0f  redrawn %7.0f (%4.1f %%)  copied %7.0f  repainted %6.0f"
              "  fragments %7.0f (%5.1f per changed pixel; goal <= %.0f: %s)"
              "  rectangles %4.1f  calls %5.1f  triangles %6.0f  clip changes %5.1f  texture changes %5.1f"
              "  state changes %5.1f (most %zu)\n",
              run.name, changed / n, redrawn / n, 100.0 * redrawn / n / (kWidth * kHeight), copied / n,
              repainted / n, fragments / n, perChanged,
              goal, fragments / n <= goal ? "met" : "not met", rects / n,
              static_cast<double>(drawn.calls - atStart.calls) / n,
              static_cast<double>(drawn.triangles - atStart.triangles) / n,
              static_cast<double>(drawn.clipChanges - atStart.clipChanges) / n,
              static_cast<double>(drawn.textureChanges - atStart.textureChanges) / n,
              static_cast<double>(drawn.stateChanges - atStart.stateChanges) / n, mostStates);
}

}  // namespace

int main(int argc, char** argv) {
  eng::PictureLibrary pictures;
  content::registerPictures(pictures);
  for (int i = 1; i < argc; ++i) {
    if (!pictures.contains(argv[i])) {
      std::fprintf(stderr, "frame_fill: no picture %s\n", argv[i]);
      return 2;
    }
    pictures.add(argv[i], [](eng::Canvas&, const eng::PictureContext&) {});
    std::printf("frame_fill: %s left out\n", argv[i]);
  }
  eng::Log log;
  log.setSink(nullptr);
  std::printf("frame_fill: per frame at %dx%d, 20 s after 5 s of play\n", kWidth, kHeight);
  for (const Run& run : {Run{"game scene", 1, 0.7f}, Run{"game, no play", 1, std::nullopt},
                         Run{"home screen", 0, std::nullopt}}) measure(run, pictures, log);
  return 0;
}
