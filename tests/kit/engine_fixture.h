#pragma once
// A World with every service it needs and nothing of the game: an in-memory
// preference store, recording audio and haptics, a headless device, and a
// content library fed from JSON text. Engine suites build on this.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "engine/scene_loading/component_registry.h"
#include "engine/scene_loading/content_library.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"

namespace eng::testing {

inline constexpr double kFixedStep = 1.0 / 60.0;

// A behaviour whose hooks write "<label>.<hook>" to a journal and run
// optional test code, so a test can see what the engine called and when.
class Probe : public Behaviour {
 public:
  using Hook = std::function<void(Probe&)>;
  std::string_view typeName() const override { return "Probe"; }

  void awake() override { note("awake", onAwake); }
  void onEnable() override { note("onEnable", onEnableHook); }
  void start() override { note("start", onStart); }
  void update() override {
    ++updates;
    note("update", onUpdate);
  }
  void onDisable() override { note("onDisable", onDisableHook); }
  void onDestroy() override { note("onDestroy", onDestroyHook); }

  std::string label = "probe";
  std::vector<std::string>* journal = nullptr;
  Hook onAwake, onEnableHook, onStart, onUpdate, onDisableHook, onDestroyHook;
  int updates = 0;

 private:
  void note(const char* hook, const Hook& run) {
    if (journal != nullptr) journal->push_back(label + "." + hook);
    if (run) run(*this);
  }
};

class EngineFixture {
 public:
  explicit EngineFixture(std::uint64_t seed = 1);

  // Adds a T to `object` and lets `setup` fill it in before the engine sends
  // it awake/onEnable (as the content loader does with scene fields).
  template <class T>
  T* add(GameObject& object, const std::function<void(T&)>& setup = {}) {
    T* added = nullptr;
    {
      World::BuildScope scope(world);
      added = object.addComponent<T>();
      if (setup) setup(*added);
    }
    world.activateTree(object);
    return added;
  }
  Probe* addProbe(GameObject& object, std::string label, std::vector<std::string>* journal = nullptr,
                  const std::function<void(Probe&)>& setup = {}) {
    return add<Probe>(object, [&](Probe& p) {
      p.label = std::move(label);
      p.journal = journal;
      if (setup) setup(p);
    });
  }

  // One frame on the fixed step (or `dt`), with `input`.
  void frame(FrameInput input = {}, double dt = kFixedStep);
  void frames(int count);
  // A press and release on the button at `path`, within one frame.
  void click(std::string_view path);
  // A press (no release) at a logical pixel, or nowhere when no position.
  void pressAt(Vec2 logical);
  void pressNowhere();

  // A silent clip of `seconds` that the content can name.
  void addClip(std::string name, double seconds = 1);
  // Parses `objectsJson` (a JSON array of objects) as scene `index`; true when accepted.
  bool addScene(int index, std::string_view objectsJson, std::string file = "");
  bool addResources(std::string_view json, std::string file = "test_resources.json");

  std::vector<std::string> errorLines() const;
  std::size_t errorCount() const { return errorLines().size(); }

  // Declared in this order on purpose: each member is built from the ones above it.
  Log log;
  PrefStore prefs{log};
  RecordingAudio audio;
  RecordingHaptics haptics;
  HeadlessDevice device{log};
  ComponentRegistry registry;
  std::map<std::string, AudioClipPtr, std::less<>> clips;
  ContentLibrary content;
  World world;
};

}  // namespace eng::testing
