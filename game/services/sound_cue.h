#pragma once
// A sound cue played on the live sound service, for the screens (level, home,
// meter): a scene started on its own has no SoundManager, and then the cue is
// silently skipped.
#include "game/common/live_call.h"
#include "game/services/sound_manager.h"

namespace game {

// One sound cue of the live SoundManager: playCue(*this, &SoundManager::OnMeterStop).
inline void playCue(const eng::Behaviour& from, void (SoundManager::*cue)()) {
  callLive(from, "SoundManager", cue);
}

}  // namespace game
