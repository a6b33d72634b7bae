/*
 * Makes the five service behaviours known to the component registry, each under a string name.
 */
#include "game/services/register_services.h"

#include "engine/scene_loading/component_registry.h"
#include "game/services/ads_cotroller.h"
#include "game/services/haptic_preset_player.h"
#include "game/services/music_manager.h"
#include "game/services/sound_manager.h"
#include "game/services/vibration_manager.h"

namespace game {
void registerServicesComponents(eng::ComponentRegistry& registry) {
  // Each string here equals what the class's typeName() returns, unusual spelling included, so a
  // rename has to change both.
  registry.add<AdsCotroller>("AdsCotroller");
  registry.add<SoundManager>("SoundManager");
  registry.add<MusicManager>("MusicManager");
  registry.add<VibrationManager>("VibrationManager");
  registry.add<HapticPresetPlayer>("HapticPresetPlayer");
}
}  // namespace game
