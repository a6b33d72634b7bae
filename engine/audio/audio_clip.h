#pragma once
// A sound clip in memory: interleaved signed 16-bit PCM.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
  static constexpr int kSampleRate = 44100;

  std::string name;
  int sampleRate = kSampleRate;
  int channels = 1;  // 1 mono, 2 stereo (interleaved)
  std::vector<std::int16_t> samples;

  double seconds() const {
    return channels > 0 && sampleRate > 0
               ? static_cast<double>(samples.size()) / (channels * static_cast<double>(sampleRate))
               : 0.0;
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
