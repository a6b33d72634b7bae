#pragma once
// The character's nine cheering exclamations, one per voice number 1..9.
#include "content/audio/sample_track.h"

namespace content::synth {

constexpr int kCharacterVoiceCount = 9;

// An empty track for a number outside 1..kCharacterVoiceCount.
Track renderCharacterVoice(int number);

}  // namespace content::synth
