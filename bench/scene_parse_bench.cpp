// What reading a scene costs as it grows: the JSON parse with its checks
// (nesting bound, quit request) and the build of every object, for scenes
// of 100k, 200k and 400k objects. Both must grow linearly with the object
// count (the fitted complexity is printed), and a 400k-object scene should
// parse in under a second.
//
// The scene: rows of 100 leaves under one root each, every object with a
// name, a position and a sorting order, as the game's scenes hold them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tests/kit/engine_fixture.h"

namespace {

std::string sceneText(int objects) {
  std::string text = R"({"scene": "big", "index": 7, "objects": [)";
  constexpr int kRow = 100;
  for (int row = 0; row * kRow < objects; ++row) {
    if (row > 0) text += ',';
    text += R"({"name": "Row)" + std::to_string(row) + R"(", "position": [0, )" + std::to_string(row) +
            R"(, 0], "children": [)";
    for (int i = 1; i < kRow && row * kRow + i < objects; ++i) {
      if (i > 1) text += ',';
      text += R"({"name": "Leaf)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
              R"(, 0, 0], "sortingOrder": )" + std::to_string(i % 7) + "}";
    }
    text += "]}";
  }
  return text + "]}";
}

void BM_SceneParse(benchmark::State& state) {
  const std::string text = sceneText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();  // the fixture's making and end are not the parse
    auto engine = std::make_unique<eng::testing::EngineFixture>();
    state.ResumeTiming();
    const eng::Status read = engine->content.addSceneText("big.json", text);
    if (!read) state.SkipWithError(read.error().text().c_str());
    benchmark::DoNotOptimize(engine->content.sceneCount());
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SceneParse)->Arg(100'000)->Arg(200'000)->Arg(400'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_SceneParseAndBuild(benchmark::State& state) {
  const std::string text = sceneText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<eng::testing::EngineFixture>();
    state.ResumeTiming();
    const eng::Status read = engine->content.addSceneText("big.json", text);
    if (!read) state.SkipWithError(read.error().text().c_str());
    engine->world.loadSceneNow(7);
    benchmark::DoNotOptimize(engine->world.find("Row0"));
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneParseAndBuild)->Arg(100'000)->Arg(200'000)->Arg(400'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
