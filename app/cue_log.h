#pragma once
// What a headless run played: every clip started and every haptic preset,
// with the frame it came in, so sound and haptics can be checked from outside
// (the state dump's "cues" and "haptics").
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/haptics.h"

namespace eng {
class RecordingAudio;
class RecordingHaptics;
}  // namespace eng

namespace app {

class CueLog {
 public:
  // Either may be null (a real device plays instead, nothing is listed).
  CueLog(const eng::RecordingAudio* audio, const eng::RecordingHaptics* haptics) : audio_(audio), haptics_(haptics) {}

  // Takes what was played since the last call as played in `frame`.
  void collect(std::uint64_t frame);
  nlohmann::json cues() const;
  nlohmann::json haptics() const;

 private:
  struct Cue {
    std::uint64_t frame;
    std::string clip;
    bool loop;
  };
  struct Haptic {
    std::uint64_t frame;
    eng::HapticPreset preset;
  };
  const eng::RecordingAudio* audio_;
  const eng::RecordingHaptics* haptics_;
  std::size_t audioSeen_ = 0;
  std::size_t hapticsSeen_ = 0;
  std::vector<Cue> cues_;
  std::vector<Haptic> haptic_;
};

}  // namespace app
