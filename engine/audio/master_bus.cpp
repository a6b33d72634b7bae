#include "engine/audio/master_bus.h"

#include <algorithm>
#include <cmath>

namespace eng {

MasterBus::MasterBus(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(1, sampleRate))))) {}

void MasterBus::process(std::span<std::int16_t> samples) {
  constexpr float kMakeUp = 1.0f / kHeadroom;
  constexpr float kFull = 32767.0f;
  constexpr float kLimit = kCeiling * kFull;
  const std::size_t frameSize = static_cast<std::size_t>(channels_);
  for (std::size_t at = 0; at + frameSize <= samples.size(); at += frameSize) {
    // The channels of a frame share one gain, so a peak on one side does
    // not move the stereo image.
    float peak = 0.0f;
    for (std::size_t c = 0; c < frameSize; ++c) peak = std::max(peak, std::abs(samples[at + c] * kMakeUp));
    const float needed = peak > kLimit ? kLimit / peak : 1.0f;
    // Down at once (no sample may pass the ceiling), back up slowly.
    gain_ = needed < gain_ ? needed : gain_ + (std::min(needed, 1.0f) - gain_) * release_;
    gain_ = std::min(gain_, needed);
    const float scale = kMakeUp * gain_;
    for (std::size_t c = 0; c < frameSize; ++c) {
      const float out = std::clamp(std::round(samples[at + c] * scale), -kLimit, kLimit);
      samples[at + c] = static_cast<std::int16_t>(out);
    }
  }
}

}  // namespace eng
