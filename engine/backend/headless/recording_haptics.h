#pragma once
// Haptics that record each preset played (headless runs and tests): the
// last kKept, with a count of all, so a run of days stays small.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/platform/haptics.h"

namespace eng {

class RecordingHaptics final : public HapticsOutput {
 public:
  static constexpr std::size_t kKept = 10000;

  void play(HapticPreset preset) override {
    if (played_.size() >= kKept) played_.pop_front();
    played_.push_back(preset);
    ++playCount_;
  }
  // The last kKept presets, oldest first.
  const std::deque<HapticPreset>& played() const { return played_; }
  // Every preset of the run, kept or not (clear() leaves it).
  std::uint64_t playCount() const { return playCount_; }
  void clear() { played_.clear(); }

 private:
  std::deque<HapticPreset> played_;
  std::uint64_t playCount_ = 0;
};

}  // namespace eng
