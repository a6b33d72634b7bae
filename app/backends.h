#pragma once
// The real devices, where the machine has them.
#include <memory>

namespace eng {
class AudioOutput;
class HapticsOutput;
class Log;
}  // namespace eng

namespace app {

// The sound card through SDL_mixer; null (logged once) when there is none.
std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log);
// Rumble on a connected controller or haptic device; null when there is none.
std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log);

}  // namespace app
