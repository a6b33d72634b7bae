#pragma once
// What a headless run played: every clip started and every haptic preset,
// with the frame it came in, so sound and haptics can be checked from outside
// (the state dump's "cues" and "haptics"). Each list keeps the last kKept,
// with a count of those no longer listed, so hours of play stay small.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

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

  static constexpr std::size_t kKept = 1000;

  // Takes what was played since the last call as played in `frame`.
  void collect(std::uint64_t frame);
  nlohmann::json cues() const;
  nlohmann::json haptics() const;
  // How many earlier ones the lists above no longer hold.
  std::uint64_t cuesNotListed() const { return cuesSeen_ - cues_.size(); }
  std::uint64_t hapticsNotListed() const { return hapticsSeen_ - haptic_.size(); }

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
  std::uint64_t cuesSeen_ = 0;     // of the recording's count of starts
  std::uint64_t hapticsSeen_ = 0;  // of the recording's count of presets
  std::deque<Cue> cues_;
  std::deque<Haptic> haptic_;
};

}  // namespace app
