/*
 * Turns a home-screen button press into one call on the live sound service.
 */
#include "game/home/home_cues.h"

#include "game/common/live_call.h"
#include "game/services/sound_manager.h"

namespace game::home_cues {

void ButtonClick(const eng::Behaviour& from) { callLive(from, "SoundManager", &SoundManager::Onbuttonclick); }

}  // namespace game::home_cues
