#pragma once
// The sound cues of the game scene, on the live sound service (which a game
// scene started on its own does not have).
#include "game/common/live_call.h"
#include "game/services/sound_manager.h"

namespace game {

// One sound cue of the live SoundManager: playCue(*this, &SoundManager::OnMeterStop).
inline void playCue(const eng::Behaviour& from, void (SoundManager::*cue)()) {
  callLive(from, "SoundManager", cue);
}

}  // namespace game
