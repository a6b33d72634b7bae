#pragma once
// The real devices, where the machine has them, through the desktop backend.
// Which backend that is, is chosen where the program is linked: the binary
// loads it on first use (loaded_backend.cpp), so a headless run that asks for
// none of these never loads SDL; tests and the browser build link it in
// (linked_backend.cpp).
#include <memory>
#include <string>

namespace eng {
class AudioOutput;
class DesktopBackend;
class HapticsOutput;
class Log;
}  // namespace eng

namespace app {

// The backend; null, with the why in `error`, when it cannot be loaded.
const eng::DesktopBackend* desktopBackend(std::string& error);

// The sound card through SDL_mixer; null (logged once) when there is none.
std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log);
// Rumble on a connected controller or haptic device; null when there is none.
std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log);

}  // namespace app
