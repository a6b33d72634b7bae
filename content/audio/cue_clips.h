#pragma once
// The short sound cues of buttons and game events, as unfinished tracks
// (level and edge fades are applied by the caller).
#include "content/audio/sample_track.h"

namespace content::synth {

Track renderButtonClick();
Track renderMeterStop();
Track renderLevelWin();
Track renderLevelLose();
Track renderNetworkAlert();
Track renderCoinBurst();
Track renderBuyItem();

}  // namespace content::synth
