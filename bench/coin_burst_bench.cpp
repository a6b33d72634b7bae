// What the 5X reward's coin burst costs a frame of the real game scene:
// the frame in which its 50 coins are created, a frame of 50 coins
// scattering under physics, a frame of 50 coins flying to the counter,
// beside a plain frame of the same scene. Goal: the burst's frame no more
// than 1 ms dearer than the plain frame.
//
// The coins are made as the reward makes them (spawned, put on the
// character layer, placed at the origin); the reward itself pays once per
// won level, so it cannot be repeated in a loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench/headless_options.h"
#include "tests/kit/temp_folder.h"
#include "engine/scene_loading/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/level/coin_mover.h"

namespace {

constexpr int kCoins = 50;

struct GameScene {
  GameScene() {
    // The home scene writes the first-start values.
    game = std::make_unique<app::GameApp>(bench::headlessOptions(dir.path(), 0));
    ok = game->start().ok();
    if (!ok) return;
    game->step();
    game->world().loadSceneNow(1);
    for (int i = 0; i < 30; ++i) game->step();
  }
  eng::World& world() { return game->world(); }

  void burst() {
    eng::GameObject* layer = world().find("CharacterCanvas");
    for (int i = 0; i < kCoins; ++i) {
      eng::GameObject* coin = world().resources().spawn("coin");
      coin->setParent(layer);
      coin->setLocalScale({1, 1, 0});
      coin->setPosition({0, 0, 0});
    }
  }
  std::vector<eng::GameObject*> coins() {
    std::vector<eng::GameObject*> out;
    for (const auto& c : world().find("CharacterCanvas")->children())
      if (c->name() == "coin(Clone)" && !c->isDestroying()) out.push_back(c.get());
    return out;
  }
  void clearCoins() {
    for (eng::GameObject* c : coins()) world().destroy(c);
    game->step();
  }

  kit::TempFolder dir{"coin_burst_bench"};
  std::unique_ptr<app::GameApp> game;
  bool ok = false;
};

void BM_PlainFrame(benchmark::State& state) {
  GameScene scene;
  if (!scene.ok) return state.SkipWithError("the game did not start");
  for (auto _ : state) scene.game->step();
}

void BM_BurstFrame(benchmark::State& state) {
  GameScene scene;
  if (!scene.ok) return state.SkipWithError("the game did not start");
  for (auto _ : state) {
    state.PauseTiming();
    scene.clearCoins();
    state.ResumeTiming();
    scene.burst();
    scene.game->step();
  }
}

// Frames of a fresh burst, `span` frames at a time: a new burst is made
// (untimed) whenever the last one is `span` frames old.
void burstFrames(benchmark::State& state, int span, bool bodiesGone) {
  GameScene scene;
  if (!scene.ok) return state.SkipWithError("the game did not start");
  int age = span;
  for (auto _ : state) {
    if (age == span) {
      state.PauseTiming();
      scene.clearCoins();
      scene.burst();
      if (bodiesGone)
        for (eng::GameObject* c : scene.coins()) c->getComponent<game::CoinMover>()->rbDisableWait();
      scene.game->step();
      age = 0;
      state.ResumeTiming();
    }
    scene.game->step();
    ++age;
  }
  state.counters["bodies"] = static_cast<double>(scene.game->physics().bodyCount());
  state.counters["coins"] = static_cast<double>(scene.coins().size());
}

// The scatter lasts 0.25 s at the least: 12 frames keep every body alive.
void BM_ScatterFrame(benchmark::State& state) { burstFrames(state, 12, false); }

// Bodies gone at once; at 15 to 20 units/s from the middle of the screen
// the first coins reach the counter after about 15 frames.
void BM_FlightFrame(benchmark::State& state) { burstFrames(state, 10, true); }

BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScatterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
