#pragma once
// Calls on services that a scene may not carry (the sound service lives in
// the home scene and survives into the game scene; a game scene started on
// its own has none). A missing service is said once per run, then its calls
// are skipped.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "game/services/sound_manager.h"

namespace game {

template <class T, class Call>
void withLive(const eng::Behaviour& from, std::string_view service, Call&& call) {
  if (T* live = from.findLive<T>()) {
    call(*live);
    return;
  }
  from.log().infoOnce(std::string("no-live-") + std::string(service),
                      std::string(service) + ": none in the scene, its calls are skipped");
}

// One sound cue of the live SoundManager: playCue(*this, &SoundManager::OnMeterStop).
inline void playCue(const eng::Behaviour& from, void (SoundManager::*cue)()) {
  withLive<SoundManager>(from, "SoundManager", [cue](SoundManager& sound) { (sound.*cue)(); });
}

}  // namespace game
