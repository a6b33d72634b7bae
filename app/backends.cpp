#include "app/backends.h"

#include "engine/audio/audio_output.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_haptics.h"
#include "engine/core/log.h"
#include "engine/platform/browser.h"
#include "engine/platform/haptics.h"

namespace app {

std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log) { return eng::sdl::openSdlAudio(log); }

std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log) {
  // SDL in a browser rumbles nothing (no rumble on its game controllers
  // there, no haptic devices), yet looking for a controller samples the
  // page's gamepads: a few milliseconds at start and at every preset played.
  if (eng::browser::kInBrowser) {
    log.info("Haptics: none in a browser, presets are not felt");
    return nullptr;
  }
  return eng::sdl::openSdlHaptics(log);
}

}  // namespace app
