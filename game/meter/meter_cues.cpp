/*
 * Forwards each meter cue to playCue with the calling behaviour and one SoundManager member, so
 * the meter's own code needs only Behaviour's forward declaration.
 */
#include "game/meter/meter_cues.h"

#include "game/services/sound_cue.h"

namespace game::meter_cues {

void MeterStop(const eng::Behaviour& from) { playCue(from, &SoundManager::OnMeterStop); }
void LevelLose(const eng::Behaviour& from) { playCue(from, &SoundManager::OnLevelLose); }
void CharacterSound(const eng::Behaviour& from) { playCue(from, &SoundManager::OnCharacterSound); }
void ManSound(const eng::Behaviour& from) { playCue(from, &SoundManager::OnManSound); }

}  // namespace game::meter_cues
