/*
 * Opens the sound and rumble devices through the desktop backend. Both openers ask backendOr()
 * first and return null when the backend cannot be loaded, so a caller has to bring its own
 * substitute.
 */
#include "app/backends.h"

#include <string_view>

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_backend.h"
#include "engine/platform/haptics.h"

namespace app {

namespace {

// The backend; null after one line saying why, and what the game goes without.
const eng::DesktopBackend* backendOr(eng::Log& log, std::string_view subject, std::string_view without) {
  std::string error;
  const eng::DesktopBackend* backend = desktopBackend(error);
  // The subject is also the key for logging once, so sound and haptics each get their own line.
  if (backend == nullptr) log.errorOnce(subject, std::string(subject) + ": " + error + "; " + std::string(without));
  return backend;
}

}  // namespace

std::unique_ptr<eng::AudioOutput> openAudioDevice(eng::Log& log) {
  const eng::DesktopBackend* backend = backendOr(log, "Audio", "the game runs silently");
  return backend != nullptr ? backend->openAudio(log) : nullptr;
}

std::unique_ptr<eng::HapticsOutput> openHapticsDevice(eng::Log& log) {
  const eng::DesktopBackend* backend = backendOr(log, "Haptics", "no rumble");
  return backend != nullptr ? backend->openHaptics(log) : nullptr;
}

}  // namespace app
