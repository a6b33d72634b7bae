#pragma once
// The master bus: what every voice is summed into before the sound card.
//
// A device mixer adds the voices sample by sample and clips what goes past
// full scale, which is heard as a crackle; the game's music and cues are
// each made near full scale, so any two of them at once would clip. So each
// voice is mixed kHeadroom below its own level (the mixer's channel volume),
// and the sum is brought back up by the same factor here, through a peak
// limiter that holds every sample at or under kCeiling. Where the mix stays
// under the ceiling it plays exactly as loud as the voices' own levels; only
// its loudest moments are turned down, for a moment, and never clipped.
//
// process() runs on the audio device's thread; the bus is used from there only.
#include <cstdint>
#include <span>

namespace eng {

class MasterBus {
 public:
  // 6 dB under each voice's level: the music and a cue (the game's one cue
  // player), each near full scale, sum without clipping in the device
  // mixer. It costs the quiet end one bit of the mixer's 16.
  static constexpr float kHeadroom = 0.5f;
  // 0.3 dB under full scale: what the bus lets out at most.
  static constexpr float kCeiling = 0.966f;
  // How fast the limiter lets go after a peak (time constant).
  static constexpr double kReleaseSeconds = 0.05;

  MasterBus(int sampleRate, int channels);

  // The mixed frames (interleaved 16-bit), mixed kHeadroom down, in place.
  void process(std::span<std::int16_t> samples);
  // The limiter's gain now: 1 when it is not holding a peak down.
  float limiterGain() const { return gain_; }

 private:
  int channels_;
  float release_;  // per frame: the share of the way back to 1
  float gain_ = 1.0f;
};

}  // namespace eng
