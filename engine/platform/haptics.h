#pragma once
// Haptic presets of the platform's haptics layer.
namespace eng {

enum class HapticPreset { Selection, RigidImpact, LightImpact, MediumImpact };

class HapticsOutput {
 public:
  virtual ~HapticsOutput() = default;
  virtual void play(HapticPreset preset) = 0;
};

}  // namespace eng
