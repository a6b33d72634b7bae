#pragma once
// Haptic presets as rumble through SDL: on the first game controller that
// can rumble, else on the first haptic device that supports rumble, else
// nothing. A device plugged in later is picked up at the next preset.
#include <cstdint>
#include <memory>

#include "engine/platform/haptics.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace eng {
class Log;
}

namespace eng::sdl {

// One preset's feel on a two-motor rumble: the low-frequency (heavy) motor,
// the high-frequency (buzzy) motor, and how long they run.
struct RumblePattern {
  std::uint16_t lowMotor;
  std::uint16_t highMotor;
  std::uint32_t milliseconds;
};

// Selection is a faint tick, an impact a thump that grows from light to
// rigid (short and sharp) to medium (longer and heavier).
RumblePattern rumbleFor(HapticPreset preset);

class SdlHaptics final : public HapticsOutput {
 public:
  explicit SdlHaptics(Log& log);
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void play(HapticPreset preset) override;
  bool hasDevice() const { return controller_ != nullptr || haptic_ != nullptr; }

 private:
  void openDevice();
  void closeDevice();

  Log& log_;
  _SDL_GameController* controller_ = nullptr;
  _SDL_Haptic* haptic_ = nullptr;
  int lastDeviceCount_ = -1;
};

// Null only when SDL's controller and haptic subsystems cannot start (logged).
std::unique_ptr<HapticsOutput> openSdlHaptics(Log& log);

}  // namespace eng::sdl
