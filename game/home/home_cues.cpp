#include "game/home/home_cues.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "game/services/sound_manager.h"

namespace game::home_cues {

void ButtonClick(const eng::Behaviour& from) {
  if (SoundManager* sound = from.findLive<SoundManager>()) {
    sound->Onbuttonclick();
    return;
  }
  from.log().infoOnce("home-cue-Onbuttonclick", std::string(from.typeName()) +
                                                    ": no SoundManager in the scene, cue Onbuttonclick skipped");
}

}  // namespace game::home_cues
