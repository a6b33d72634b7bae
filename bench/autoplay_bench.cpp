// The game's logic at full speed: the player model plays 100 levels of the
// real game scene headless (no drawing), and the run reports how many
// seconds of game time pass per second of wall time. Goal: 10,000x or more.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "bench/headless_options.h"
#include "tests/kit/temp_folder.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

using kit::TempFolder;

constexpr int kLevels = 100;
constexpr long long kFrameCap = 100LL * 60 * 60 * 10;  // ten game hours: a stuck player model ends the run

void BM_AutoplayHundredLevels(benchmark::State& state) {
  const float skill = static_cast<float>(state.range(0)) / 100;
  double gameSeconds = 0, wallSeconds = 0;
  long long frames = 0, levels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TempFolder dir;
    // The home scene writes the first-start values.
    app::AppOptions options = bench::headlessOptions(dir.path(), 0);
    options.autoplay = skill;
    app::GameApp game(options);
    if (const eng::Status started = game.start(); !started) {
      state.SkipWithError(started.error().text().c_str());
      return;
    }
    game.step();
    game.world().loadSceneNow(1);
    const int firstLevel = game.prefs().getInt("Level");
    const double startTime = game.world().time();
    state.ResumeTiming();

    const auto wallStart = std::chrono::steady_clock::now();
    long long n = 0;
    while (game.prefs().getInt("Level") < firstLevel + kLevels && n < kFrameCap) {
      game.step();
      ++n;
    }
    const auto wallEnd = std::chrono::steady_clock::now();

    state.PauseTiming();
    wallSeconds += std::chrono::duration<double>(wallEnd - wallStart).count();
    gameSeconds += game.world().time() - startTime;
    frames += n;
    levels += game.prefs().getInt("Level") - firstLevel;
    state.ResumeTiming();
  }
  state.counters["levels"] = benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kAvgIterations);
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["us_per_frame"] = wallSeconds * 1e6 / static_cast<double>(frames);
  state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_AutoplayHundredLevels)->Arg(100)->Arg(70)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
