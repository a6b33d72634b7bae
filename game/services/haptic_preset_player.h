#pragma once
// The scene's preset player: plays one haptic preset per call on whatever
// haptics the platform has (a controller's rumble, nothing at all, or the
// recorder in tests). Every scene that plays sound cues carries one.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/platform/haptics.h"

namespace game {

class HapticPresetPlayer final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "HapticPresetPlayer"; }

  void Selection() { play(eng::HapticPreset::Selection); }
  void RigidImpact() { play(eng::HapticPreset::RigidImpact); }
  void LightImpact() { play(eng::HapticPreset::LightImpact); }
  void MediumImpact() { play(eng::HapticPreset::MediumImpact); }

 private:
  void play(eng::HapticPreset preset);
};

}  // namespace game
