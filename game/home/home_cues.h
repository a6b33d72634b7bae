#pragma once
// The sound cues of the home screen and the level select, each played on the
// live sound service. Without one in the scene the cue is skipped (one log
// line per cue and run).
namespace eng {
class Behaviour;
}

namespace game::home_cues {

void ButtonClick(const eng::Behaviour& from);  // every button of these screens

}  // namespace game::home_cues
