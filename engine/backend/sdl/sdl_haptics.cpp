/*
 * Turns each haptic preset into a two-motor pattern and plays it on at most one open SDL device.
 * openSdlHaptics starts the SDL subsystems before it makes the object, and the destructor stops
 * them after closing the device. Every play first looks for a changed set of devices, so the open
 * handle may be replaced between two presets.
 */
#include "engine/backend/sdl/sdl_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/backend/sdl/sdl_error.h"
#include "engine/core/log.h"

namespace eng::sdl {

namespace {
// The same mask serves the start in openSdlHaptics and the quit in the destructor, because SDL
// counts references per subsystem.
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
}

RumblePattern rumbleFor(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return {0x0000, 0x3000, 18};
    case HapticPreset::LightImpact: return {0x2000, 0x5000, 30};
    case HapticPreset::RigidImpact: return {0x5000, 0xC000, 40};
    case HapticPreset::MediumImpact: return {0x9000, 0x7000, 70};
  }
  // Reached only by a value outside the listed presets; zero strength for zero time is no rumble.
  return {0, 0, 0};
}

SdlHaptics::SdlHaptics(Log& log) : log_(log) { openDevice(); }

SdlHaptics::~SdlHaptics() {
  // The handle must be closed while its subsystem still runs, so this comes before the quit.
  closeDevice();
  SDL_QuitSubSystem(kSubsystems);
}

void SdlHaptics::closeDevice() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
  if (haptic_ != nullptr) SDL_HapticClose(haptic_);
  controller_ = nullptr;
  haptic_ = nullptr;
}

void SdlHaptics::openDevice() {
  // Only look again when the set of devices changed: opening is not free.
  SDL_GameControllerUpdate();
  const int count = SDL_NumJoysticks() + SDL_NumHaptics();
  // lastDeviceCount_ starts at -1, which no sum equals, so the first call scans even with nothing
  // plugged in.
  if (count == lastDeviceCount_) return;
  lastDeviceCount_ = count;
  closeDevice();
  for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c == nullptr) continue;
    if (SDL_GameControllerHasRumble(c)) {
      controller_ = c;
      const char* name = SDL_GameControllerName(c);
      log_.info(std::string("Haptics: rumble on controller ") + (name ? name : "(unnamed)"));
    } else {
      SDL_GameControllerClose(c);
    }
  }
  // Runs only when no controller was taken, so at most one of the two handles is ever set.
  for (int i = 0; i < SDL_NumHaptics() && controller_ == nullptr && haptic_ == nullptr; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h == nullptr) continue;
    // SDL needs the rumble effect initialised before SDL_HapticRumblePlay can use it.
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      const char* name = SDL_HapticName(i);
      log_.info(std::string("Haptics: rumble on haptic device ") + (name ? name : "(unnamed)"));
    } else {
      SDL_HapticClose(h);
    }
  }
}

void SdlHaptics::play(HapticPreset preset) {
  openDevice();
  const RumblePattern p = rumbleFor(preset);
  if (controller_ != nullptr) {
    if (SDL_GameControllerRumble(controller_, p.lowMotor, p.highMotor, p.milliseconds) < 0)
      log_.errorOnce("sdl-haptics-rumble", sdlError("SdlHaptics: SDL_GameControllerRumble"));
  } else if (haptic_ != nullptr) {
    // A plain rumble device has one strength: take the stronger motor's.
    const float strength = static_cast<float>(std::max(p.lowMotor, p.highMotor)) / 65535.0f;
    // MediumImpact takes max(0x9000, 0x7000) = 36864, a strength of about 0.56 on SDL's scale from
    // 0 to 1.
    if (SDL_HapticRumblePlay(haptic_, strength, p.milliseconds) < 0)
      log_.errorOnce("sdl-haptics-rumble", sdlError("SdlHaptics: SDL_HapticRumblePlay"));
  }
}

// A desktop without a rumble device is ordinary, not a fault: said once, for information.
std::unique_ptr<HapticsOutput> openSdlHaptics(Log& log) {
  if (SDL_InitSubSystem(kSubsystems) < 0) {
    log.infoOnce("sdl-haptics", sdlError("Haptics: none, presets are not felt (SDL_InitSubSystem)"));
    return nullptr;
  }
  return std::make_unique<SdlHaptics>(log);
}

}  // namespace eng::sdl
