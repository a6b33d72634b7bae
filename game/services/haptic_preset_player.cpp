/*
 * Hands the chosen preset to the world's haptics without testing any switch.
 */
#include "game/services/haptic_preset_player.h"

#include "engine/core/world.h"

namespace game {

void HapticPresetPlayer::play(eng::HapticPreset preset) { world().haptics().play(preset); }

}  // namespace game
