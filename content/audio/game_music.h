#pragma once
// The background music: a cheerful sixteen-bar loop, stereo.
#include "content/audio/sample_track.h"

namespace content::synth {

// The track loops without a seam: its last frame runs straight into its first.
Track renderGameMusic();

}  // namespace content::synth
