/*
 * Passes each cue on to the scene's preset player if the vibration switch is on. The player is
 * looked up in awake(), again in start() and finally at the cue itself, as long as none has been
 * found; after that the stored reference is reused.
 */
#include "game/services/vibration_manager.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"

namespace game {

void VibrationManager::awake() { vibro = findLive<HapticPresetPlayer>(); }

void VibrationManager::start() {
  if (!vibro) vibro = findLive<HapticPresetPlayer>();
}

void VibrationManager::declareFields(eng::Fields& f) {
  f.handler("FirstLite", this, &VibrationManager::FirstLite);
  f.handler("SecondLite", this, &VibrationManager::SecondLite);
  f.handler("ThirdLite", this, &VibrationManager::ThirdLite);
  f.handler("FourthLite", this, &VibrationManager::FourthLite);
}

bool VibrationManager::vibrationOn() const { return prefs().getInt(keys::Vibration) == 1; }

// Can return null when the scene has no preset player, so each caller tests the result before
// playing.
HapticPresetPlayer* VibrationManager::player() {
  // A cue may come before our start() (a button on the scene's first frame).
  if (!vibro) vibro = findLive<HapticPresetPlayer>();
  if (!vibro)
    log().faultOnce("VibrationManager.noPlayer",
                    "VibrationManager: the scene has no HapticPresetPlayer; haptic presets are skipped");
  return vibro.get();
}

void VibrationManager::FirstLite() {
  // Testing the switch first means that with vibration off no player is looked up and a missing
  // one is not reported.
  if (!vibrationOn()) return;
  if (HapticPresetPlayer* p = player()) p->Selection();
}

void VibrationManager::SecondLite() {
  if (!vibrationOn()) return;
  if (HapticPresetPlayer* p = player()) p->RigidImpact();
}

void VibrationManager::ThirdLite() {
  if (!vibrationOn()) return;
  if (HapticPresetPlayer* p = player()) p->LightImpact();
}

void VibrationManager::FourthLite() {
  if (!vibrationOn()) return;
  if (HapticPresetPlayer* p = player()) p->MediumImpact();
}

}  // namespace game
