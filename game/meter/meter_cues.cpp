#include "game/meter/meter_cues.h"

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace game::meter_cues {

namespace {
// The sound service is not in the game yet: each cue says so once.
void notYet(const eng::Behaviour& from, std::string_view cue) {
  from.log().infoOnce(std::string("cue-") + std::string(cue),
                      "Rotation: no SoundManager in the scene, cue " + std::string(cue) + " skipped");
}
}  // namespace

// SOUND-CUE: SoundManager::OnMeterStop
void MeterStop(const eng::Behaviour& from) { notYet(from, "OnMeterStop"); }
// SOUND-CUE: SoundManager::OnLevelLose
void LevelLose(const eng::Behaviour& from) { notYet(from, "OnLevelLose"); }
// SOUND-CUE: SoundManager::OnCharacterSound
void CharacterSound(const eng::Behaviour& from) { notYet(from, "OnCharacterSound"); }
// SOUND-CUE: SoundManager::OnManSound
void ManSound(const eng::Behaviour& from) { notYet(from, "OnManSound"); }

}  // namespace game::meter_cues
