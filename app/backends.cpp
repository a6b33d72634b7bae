#include "app/backends.h"

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"

namespace app {

std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log) {
  (void)log;
  return nullptr;
}

std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log) {
  (void)log;
  return nullptr;
}

}  // namespace app
