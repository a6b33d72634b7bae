// What one engine frame costs over a scene of the game's size, against the
// floor of a plain loop that makes one virtual call per object.
//
// The scene: 1,000 objects in a tree (canvases, panels, leaves), a third of
// them with pictures; 100 behaviours with a trivial update; 100 behaviours
// each looping on a timed wait. The goal is an engine frame no dearer than
// 3x the plain loop over the same number of objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/scene_loading/standard_phases.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"

namespace {

constexpr int kObjects = 1000;
constexpr int kUpdaters = 100;
constexpr int kWaiters = 100;
constexpr double kStep = 1.0 / 60.0;

class Counter final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "Counter"; }
  void update() override { ++ticks; }
  int ticks = 0;
};

class Waiter final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "Waiter"; }
  void start() override { startSequence(loop()); }
  eng::Sequence loop() {
    for (;;) {
      co_await wait(0.5);
      ++laps;
    }
  }
  int laps = 0;
};

// Everything a World needs, with nothing drawn and nothing saved.
struct Engine {
  Engine() {
    log.setSink(nullptr);
    eng::addStandardPhases(world);
    // 10 canvases x 9 panels x 10 leaves, plus the 100 panels' and canvases' own objects: 1,000 in all.
    int made = 0;
    std::vector<eng::GameObject*> all;
    for (int c = 0; c < 10; ++c) {
      eng::GameObject* canvas = world.createObject("Canvas" + std::to_string(c));
      canvas->setSortingOrder(c % 3);
      all.push_back(canvas);
      ++made;
      for (int p = 0; p < 9; ++p) {
        eng::GameObject* panel = world.createObject("Panel" + std::to_string(p), canvas);
        all.push_back(panel);
        ++made;
        for (int l = 0; l < 10; ++l) {
          eng::GameObject* leaf = world.createObject("Leaf" + std::to_string(l), panel);
          leaf->setLocalPosition({static_cast<float>(l), static_cast<float>(p), 0});
          all.push_back(leaf);
          ++made;
        }
      }
    }
    for (int i = 0; i < made; i += 3) all[static_cast<std::size_t>(i)]->addComponent<eng::Image>()->picture = "ui/panel";
    for (int i = 0; i < kUpdaters; ++i) all[static_cast<std::size_t>(i * 7 % made)]->addComponent<Counter>();
    for (int i = 0; i < kWaiters; ++i) all[static_cast<std::size_t>((i * 11 + 3) % made)]->addComponent<Waiter>();
    objects = made;
    world.runFrame({}, kStep);  // starts everything: the benchmark measures steady frames
  }

  eng::Log log;
  eng::PrefStore prefs{log};
  eng::RecordingAudio audio;
  eng::RecordingHaptics haptics;
  eng::HeadlessDevice device{log};
  eng::World world{eng::WorldServices{log, prefs, device, audio, haptics}};
  int objects = 0;
};

void BM_EngineFrame(benchmark::State& state) {
  Engine engine;
  if (engine.objects != kObjects) state.SkipWithError("the scene does not have 1,000 objects");
  for (auto _ : state) engine.world.runFrame({}, kStep);
  state.counters["objects"] = engine.objects;
}
BENCHMARK(BM_EngineFrame);

// The same frame with a draw hook that visits every object in draw order,
// as the renderer does (without painting).
void BM_EngineFrameWithTreeWalk(benchmark::State& state) {
  Engine engine;
  std::size_t visited = 0;
  std::vector<eng::GameObject*> roots;
  auto visit = [&](auto& self, const eng::GameObject& o) -> void {
    if (!o.activeSelf()) return;
    ++visited;
    for (const auto& c : o.children()) self(self, *c);
  };
  engine.world.setDrawHook([&](eng::World& w) {
    w.rootsInDrawOrder(roots);
    for (const eng::GameObject* r : roots) visit(visit, *r);
  });
  for (auto _ : state) engine.world.runFrame({}, kStep);
  benchmark::DoNotOptimize(visited);
}
BENCHMARK(BM_EngineFrameWithTreeWalk);

// What a kept reference costs: a Ref (the shared slot block plus a handle)
// copied and read, against a bare handle looked up in the world's table.
void BM_RefCopyAndRead(benchmark::State& state) {
  Engine engine;
  const eng::GameObject* target = engine.world.find("Canvas3/Panel4/Leaf5");
  const eng::Ref<eng::GameObject> kept(const_cast<eng::GameObject*>(target));
  for (auto _ : state) {
    const eng::Ref<eng::GameObject> copy = kept;
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_RefCopyAndRead);

void BM_HandleCopyAndRead(benchmark::State& state) {
  Engine engine;
  const eng::Handle kept = engine.world.find("Canvas3/Panel4/Leaf5")->handle();
  for (auto _ : state) {
    const eng::Handle copy = kept;
    benchmark::DoNotOptimize(engine.world.objects().get(copy));
  }
}
BENCHMARK(BM_HandleCopyAndRead);

// The floor: one virtual call on each of as many objects, nothing else.
struct Updatable {
  virtual ~Updatable() = default;
  virtual void update() = 0;
};
struct Ticker final : Updatable {
  void update() override { ++ticks; }
  int ticks = 0;
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Updatable>> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<Ticker>());
  for (auto _ : state) {
    for (const auto& o : objects) o->update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainVirtualLoop);

// Prints the console report as usual and keeps each benchmark's time per
// iteration: the median when the run was repeated, else the single run.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        nanos[name] = r.GetAdjustedRealTime();
        fromMedian.insert(name);
      } else if (r.run_type == Run::RT_Iteration && r.iterations > 0 && fromMedian.count(name) == 0) {
        nanos[name] = r.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> nanos;
  std::set<std::string> fromMedian;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto engine = reporter.nanos.find("BM_EngineFrame");
  const auto plain = reporter.nanos.find("BM_PlainVirtualLoop");
  if (engine != reporter.nanos.end() && plain != reporter.nanos.end() && plain->second > 0) {
    const double ratio = engine->second / plain->second;
    std::printf("engine frame / plain virtual loop over %d objects: %.2fx (goal <= 3x)%s\n", kObjects, ratio,
                ratio <= 3.0 ? "" : "  OVER THE GOAL");
  }
  return 0;
}
