#pragma once
// Haptics that record each preset played (headless runs and tests).
#include <vector>

#include "engine/platform/haptics.h"

namespace eng {

class RecordingHaptics final : public HapticsOutput {
 public:
  void play(HapticPreset preset) override { played_.push_back(preset); }
  const std::vector<HapticPreset>& played() const { return played_; }
  void clear() { played_.clear(); }

 private:
  std::vector<HapticPreset> played_;
};

}  // namespace eng
