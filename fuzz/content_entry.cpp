#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/backend/headless/recording_haptics.h"
#include "engine/scene_loading/component_registry.h"
#include "engine/scene_loading/content_library.h"
#include "engine/scene_loading/standard_phases.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/prefs/pref_store.h"
#include "fuzz/fuzz_entries.h"
#include "game/register_game.h"

namespace fuzz {

void readContent(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::Log log;
  log.setSink(nullptr);
  log.setFaultsStop(false);  // any input: what the reader reports, not where a debug build would stop
  eng::PrefStore prefs(log);  // in memory: never opened on a folder
  eng::HeadlessDevice device(log);
  eng::RecordingAudio audio;
  eng::RecordingHaptics haptics;
  eng::PhysicsWorld physics;
  eng::ComponentRegistry registry;
  eng::registerPhysicsComponents(registry, physics);
  game::registerGameComponents(registry);
  eng::ContentLibrary content(log, registry, [](std::string_view) { return eng::AudioClipPtr{}; });
  (void)content.addSceneText("fuzz.json", text);
  (void)content.addResourceText("fuzz_resources.json", text);

  eng::World world(eng::WorldServices{log, prefs, device, audio, haptics}, 1);
  eng::addStandardPhases(world);
  world.setContent(&content, &content);
  physics.attach(world);
  content.attach(world);
  // One file holds one scene, the last index there is.
  if (content.sceneCount() > 0) {
    world.loadSceneNow(content.sceneCount() - 1);
    for (int frame = 0; frame < 3; ++frame) world.runFrame({}, 1.0 / 60.0);
  }
  // Every resource the file names that was accepted, spawned into the scene.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_object() && j.contains("resources") && j["resources"].is_array())
    for (const nlohmann::json& r : j["resources"])
      if (r.is_object() && r.contains("name") && r["name"].is_string()) {
        const std::string name = r["name"].get<std::string>();
        if (content.hasPrefab(name)) (void)content.spawn(name);
      }
  world.runFrame({}, 1.0 / 60.0);
}

}  // namespace fuzz
