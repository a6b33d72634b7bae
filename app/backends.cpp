/*
 * Forwards to the SDL openers and passes ownership to the caller as engine interfaces, so the
 * header names no SDL type.
 */
#include "app/backends.h"

#include "engine/audio/audio_output.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_haptics.h"
#include "engine/core/log.h"
#include "engine/platform/haptics.h"

namespace app {

std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log) { return eng::sdl::openSdlAudio(log); }

std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log) { return eng::sdl::openSdlHaptics(log); }

}  // namespace app
