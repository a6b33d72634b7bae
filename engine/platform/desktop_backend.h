#pragma once
// What the desktop game reaches only through its window system and sound
// card: the window, the sound device, rumble, and drawing a frame into a PNG.
// The SDL backend implements it. The desktop binary loads that backend only
// when a run asks for one of these, so a headless run never maps SDL and the
// libraries behind it (dozens of them, most of its start-up time).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/fixed_step.h"

namespace eng {

class AudioOutput;
class Device;
class HapticsOutput;
class Log;
class PictureLibrary;
class PrefStore;
class World;

// The game's window and the loop that runs in it.
class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  virtual Device& device() = 0;
  // Draw every frame whole instead of only what changed.
  virtual void setFullRedraw(bool on) = 0;
  // Run on a made-up display of `hz` frames a second, as fast as it can (0: the real one).
  virtual void setDisplayRate(double hz) = 0;
  // Until the window closes, the device asks to quit, or `beforeStep` says false.
  virtual void run(World& world, PrefStore& prefs, const StepLoop::BeforeStep& beforeStep) = 0;
};

// The sample format an opened sound device mixes in.
struct MixFormat {
  int frequency = 0;
  int channels = 0;
  int bitsPerSample = 0;
  bool isFloat = false;
};

class DesktopBackend {
 public:
  virtual ~DesktopBackend() = default;
  // Null, with the why in `error`, when there is no display to open it on.
  virtual std::unique_ptr<DesktopWindow> openWindow(const PictureLibrary& pictures, Log& log,
                                                    const std::string& contentDir, bool online,
                                                    std::string& error) const = 0;
  // The default sound device; null (logged once) when there is none.
  virtual std::unique_ptr<AudioOutput> openAudio(Log& log) const = 0;
  // The format of a device openAudio() gave; nothing for any other output.
  virtual std::optional<MixFormat> mixFormat(const AudioOutput& audio) const = 0;
  // Rumble on a controller or haptic device; null when there is none.
  virtual std::unique_ptr<HapticsOutput> openHaptics(Log& log) const = 0;
  // Draws the world's current frame offscreen at full size into a PNG.
  virtual bool saveOffscreen(World& world, const PictureLibrary& pictures, Log& log, const std::string& contentDir,
                             const std::string& path, std::string& error) const = 0;
};

}  // namespace eng
