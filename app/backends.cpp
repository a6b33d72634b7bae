#include "app/backends.h"

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_backend.h"
#include "engine/platform/haptics.h"

namespace app {

std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log) {
  std::string error;
  const eng::DesktopBackend* backend = desktopBackend(error);
  if (backend == nullptr) {
    log.errorOnce("audio-backend", "Audio: " + error + "; the game runs silently");
    return nullptr;
  }
  return backend->openAudio(log);
}

std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log) {
  std::string error;
  const eng::DesktopBackend* backend = desktopBackend(error);
  if (backend == nullptr) {
    log.errorOnce("haptics-backend", "Haptics: " + error + "; no rumble");
    return nullptr;
  }
  return backend->openHaptics(log);
}

}  // namespace app
