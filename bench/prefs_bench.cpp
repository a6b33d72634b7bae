// What the preference store costs the frame thread, and how many frames per
// second its writer thread can commit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/kit/temp_folder.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

using kit::TempFolder;

// A busy game-screen frame: the progress run, the bar, the double-score
// timer and a level change, each written once.
void writeFrame(eng::PrefStore& store, std::int32_t frame) {
  store.setInt("Level", frame / 600 + 1);
  store.setFloat("Coin", static_cast<float>(frame) * 0.02f);
  store.setFloat("FillLevelUi", static_cast<float>(frame % 1000) * 0.001f);
  store.setFloat("TimerDouble", 60.0f - static_cast<float>(frame % 3600) / 60.0f);
  store.setString("BackgroundNo", frame % 2 ? "Theme-3" : "Theme-4");
}

struct OpenStore {
  OpenStore() : store(log) {
    log.setSink({});
    store.open(dir.path() / "save");
  }
  TempFolder dir;
  eng::Log log;
  eng::PrefStore store;
};

// Frames back to back: the writer is always busy, so this includes the
// contention on the queue.
void BM_FrameOfFiveWritesBackToBack(benchmark::State& state) {
  OpenStore open;
  std::int32_t frame = 0;
  for (auto _ : state) {
    writeFrame(open.store, ++frame);
    open.store.endFrame();
  }
  state.SetItemsProcessed(state.iterations());
  open.store.flush();
}
BENCHMARK(BM_FrameOfFiveWritesBackToBack);

// Frames with a pause between them, as in the game: the writer has finished
// the last commit and sleeps, so endFrame() also pays for waking it.
void BM_FrameOfFiveWritesPaced(benchmark::State& state) {
  OpenStore open;
  std::int32_t frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    writeFrame(open.store, ++frame);
    open.store.endFrame();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  open.store.flush();
}
BENCHMARK(BM_FrameOfFiveWritesPaced)->UseManualTime()->Iterations(3000);

// Each frame handed over and waited for: one transaction per frame.
void BM_CommitThroughput(benchmark::State& state) {
  OpenStore open;
  std::int32_t frame = 0;
  for (auto _ : state) {
    writeFrame(open.store, ++frame);
    open.store.endFrame();
    open.store.flush();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items/s = frames committed per second");
}
BENCHMARK(BM_CommitThroughput)->UseRealTime();

// The home screen's per-frame reads ("Level" twice, "Coin" four times).
void BM_HomeScreenReads(benchmark::State& state) {
  OpenStore open;
  open.store.setInt("Level", 7);
  open.store.setFloat("Coin", 123.4f);
  for (auto _ : state) {
    std::int32_t level = open.store.getInt("Level") + open.store.getInt("Level");
    float coin = open.store.getFloat("Coin") + open.store.getFloat("Coin") +
                 open.store.getFloat("Coin") + open.store.getFloat("Coin");
    benchmark::DoNotOptimize(level);
    benchmark::DoNotOptimize(coin);
  }
}
BENCHMARK(BM_HomeScreenReads);

}  // namespace

BENCHMARK_MAIN();
