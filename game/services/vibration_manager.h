#pragma once
// Turns four game moments into haptic presets, only while the player's
// vibration switch is on. Not a survivor: each scene has its own, next to
// its own preset player. The sound cues are its only callers.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/services/haptic_preset_player.h"

namespace game {

class VibrationManager final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "VibrationManager"; }

  void awake() override;
  void start() override;
  void declareFields(eng::Fields& f) override;

  void FirstLite();   // selection
  void SecondLite();  // rigid impact
  void ThirdLite();   // light impact
  void FourthLite();  // medium impact

 private:
  // The switch is read at every call so a settings change applies to the next cue.
  bool vibrationOn() const;
  HapticPresetPlayer* player();

  eng::Ref<HapticPresetPlayer> vibro;
};

}  // namespace game
