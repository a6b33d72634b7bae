#pragma once
// Space around the dry sounds: a small stereo reverb and a tempo echo.
// Both read a send track and add their wet signal to an output track.
// On a wrapping (loop) output they first listen to the end of the loop, so
// the tail that rings over the seam is already present at the start.
#include "content/audio/sample_track.h"

namespace content::synth {

struct ReverbSettings {
  double feedback = 0.82;  // room size: longer tails nearer 1
  double damping = 0.3;    // high-frequency loss per reflection, 0..1
  double wet = 0.3;
};

struct EchoSettings {
  double delaySeconds = 0.25;
  double feedback = 0.35;
  double wet = 0.3;
  bool pingPong = true;  // repeats alternate left and right
};

void addReverb(const Track& send, Track& out, const ReverbSettings& settings);
void addEcho(const Track& send, Track& out, const EchoSettings& settings);

}  // namespace content::synth
