// What drawing the game scene costs, offscreen through GL (SDL's offscreen
// video driver; llvmpipe where there is no GPU), the way the window draws
// it: the autoplayed game scene at the window's size, each frame drawn and
// finished. Counters give process CPU per frame (the rasteriser's threads
// included) with the still layers cached and painted, and per root canvas.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench/headless_options.h"
#include "content/art/pictures.h"
#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/frame_painter.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/picture.h"
#include "tests/kit/offscreen_gl.h"
#include "tests/kit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The window's frame on a 1280 x 1024 screen: 90 % of the height, 9:16.
constexpr int kWidth = 518;
constexpr int kHeight = 921;



struct Scene {
  kit::TempFolder dir{"render_bench"};
  std::unique_ptr<app::GameApp> game;
  eng::PictureLibrary pictures;
  eng::Log log;
  std::string error;

  Scene() {
    app::AppOptions options = bench::headlessOptions(dir.path(), 1);
    options.autoplay = 0.7f;
    game = std::make_unique<app::GameApp>(options);
    if (const eng::Status started = game->start(); !started) {
      error = started.error().text();
      return;
    }
    content::registerPictures(pictures);
    game->stepSeconds(2);  // past the first frames' start-up
  }
};

// `only`: the root canvas to draw alone, or empty for the whole scene.
void drawFrames(benchmark::State& state, bool cached, const std::string& only = {}) {
  Scene scene;
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  kit::OffscreenGl frame(kWidth, kHeight);
  if (!frame.ok()) {
    state.SkipWithError(frame.error().c_str());
    return;
  }
  eng::sdl::FramePainter painter(frame.renderer(), scene.pictures, scene.log, SWING_CONTENT_DIR);
  painter.setLayerCaching(cached);
  eng::World& world = scene.game->world();
  std::vector<eng::GameObject*> roots;
  std::vector<eng::GameObject*> hidden;
  for (auto _ : state) {
    state.PauseTiming();
    scene.game->step();
    hidden.clear();
    if (!only.empty()) {
      world.rootsInDrawOrder(roots);
      for (eng::GameObject* root : roots) {
        if (root->name() != only && root->activeSelf()) {
          root->setActive(false);
          hidden.push_back(root);
        }
      }
    }
    state.ResumeTiming();
    painter.draw(world, kWidth, kHeight);
    frame.finish();
    state.PauseTiming();
    for (eng::GameObject* root : hidden) root->setActive(true);
    state.ResumeTiming();
  }
  const eng::sdl::LayerCache& layers = painter.canvas().layerCache();
  state.counters["layer_hits"] = benchmark::Counter(static_cast<double>(layers.stats().hits), benchmark::Counter::kAvgIterations);
  state.counters["layer_renders"] = benchmark::Counter(static_cast<double>(layers.stats().renders), benchmark::Counter::kAvgIterations);
  state.counters["layer_kb"] = static_cast<double>(layers.bytes()) / 1024;
  const eng::sdl::SdlCanvas::DrawStats& drawn = painter.canvas().drawStats();
  state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(drawn.calls), benchmark::Counter::kAvgIterations);
  state.counters["triangles"] = benchmark::Counter(static_cast<double>(drawn.triangles), benchmark::Counter::kAvgIterations);
  state.counters["fps_one_core"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GameFrame(benchmark::State& state) { drawFrames(state, state.range(0) != 0); }
// Ten seconds of the game's frames, the same ones on every run.
BENCHMARK(BM_GameFrame)->ArgName("cached")->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kMillisecond)->Iterations(600);

// One root canvas drawn alone. Hiding the others also pauses the game logic
// they hold (the level screen's), so effects that logic spawns come and go
// differently: take these as the cost of what each root shows, not as parts
// that add up to a frame.
void BM_GameRoot(benchmark::State& state, const char* root) { drawFrames(state, true, root); }
#define SWING_ROOT(label, root)                                                                   \
  BENCHMARK_CAPTURE(BM_GameRoot, label, root)->MeasureProcessCPUTime()->UseRealTime()->Unit(        \
      benchmark::kMillisecond)->Iterations(600)
SWING_ROOT(background, "BackgroundCanvas");
SWING_ROOT(meter, "MeterCanvas");
SWING_ROOT(character, "CharacterCanvas");
SWING_ROOT(ui, "UiCanvas");
SWING_ROOT(win, "LevelComplateCanvas");
SWING_ROOT(lose, "LevelFailedCanvas");
SWING_ROOT(celebration, "CelebrationCanvas");
SWING_ROOT(level_screen, "LevelScreen");
SWING_ROOT(charge_glow, "MagicChargeBlue(Clone)");
SWING_ROOT(stardust, "StarDust(Clone)");
SWING_ROOT(nothing, "-");  // the clear and the frame's own cost

// One picture at its size in the game scene, on the window's scale, at the
// centre of the frame: what each costs cached and painted.
struct PictureCase {
  const char* name;
  eng::Vec2 size;
};
constexpr PictureCase kPictures[] = {
    {"bg/Theme-0", {1080, 1920}},    {"meter/gauge", {660, 660}},      {"meter/arrow", {660, 660}},
    {"ui/panel", {900, 1100}},       {"ui/dim", {1080, 1920}},         {"character/1", {500, 700}},
    {"ui/button_green", {600, 150}}, {"ui/double_offer", {200, 200}},  {"ui/hand", {220, 220}},
    {"ui/bar_fill", {800, 64}},      {"fx/magic_charge", {1037, 1037}}, {"fx/stardust", {653, 653}},
};

void BM_Picture(benchmark::State& state) {
  const PictureCase& picture = kPictures[state.range(0)];
  const bool cached = state.range(1) != 0;
  state.SetLabel(std::string(picture.name) + (cached ? " cached" : " painted"));
  kit::OffscreenGl frame(kWidth, kHeight);
  if (!frame.ok()) {
    state.SkipWithError(frame.error().c_str());
    return;
  }
  eng::PictureLibrary pictures;
  content::registerPictures(pictures);
  const eng::Painter* painter = pictures.find(picture.name);
  eng::sdl::FontCache fonts(frame.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  eng::sdl::SdlCanvas canvas(frame.renderer(), fonts);
  canvas.setLayerCaching(cached);
  const float k = static_cast<float>(kHeight) / 1920;
  canvas.setBaseTransform(eng::Affine2{k, 0, 0, -k, kWidth / 2.0f, kHeight / 2.0f});
  eng::PictureContext ctx;
  ctx.size = picture.size;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(frame.renderer(), 30, 24, 60, 255);
    SDL_RenderClear(frame.renderer());
    canvas.beginObject(eng::Affine2::identity());
    ctx.time += 1.0 / 60;
    ctx.age += 1.0 / 60;
    if (painter) (*painter)(canvas, ctx);
    frame.finish();
  }
  state.counters["triangles"] = benchmark::Counter(static_cast<double>(canvas.drawStats().triangles),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Picture)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1}})->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
