#pragma once
// The sound cues the meter plays, each on the live sound service. Without
// one in the scene the cue is skipped (one log line per cue and run).
namespace eng {
class Behaviour;
}

namespace game::meter_cues {

void MeterStop(const eng::Behaviour& from);       // the tap that stops the arrow
void LevelLose(const eng::Behaviour& from);       // the lose panel opens
void CharacterSound(const eng::Behaviour& from);  // one step of the voice loop
void ManSound(const eng::Behaviour& from);        // the voice loop ends: pick the next voice

}  // namespace game::meter_cues
