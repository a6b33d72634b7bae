#pragma once
// Calls on a service that a scene may not carry (the sound service lives in
// the home scene and survives into the game scene; a game scene started on
// its own has none). A missing service is said once per run and service,
// then its calls are skipped; the game goes on either way.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace game {

// Runs `call(T&)` on the live T; false (said once) when there is none.
template <class T, class Call>
bool withLive(const eng::Behaviour& from, std::string_view service, Call&& call) {
  if (T* live = from.findLive<T>()) {
    call(*live);
    return true;
  }
  from.log().infoOnce(std::string("no-live-") + std::string(service),
                      std::string(service) + ": none in the scene, its calls are skipped");
  return false;
}

// One public operation of the live T: callLive(*this, "SoundManager", &SoundManager::OnMeterStop).
template <class T>
bool callLive(const eng::Behaviour& from, std::string_view service, void (T::*operation)()) {
  return withLive<T>(from, service, [operation](T& live) { (live.*operation)(); });
}

}  // namespace game
