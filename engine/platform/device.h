#pragma once
// Device services the game asks of the platform.
#include <string_view>

namespace eng {

class Device {
 public:
  virtual ~Device() = default;
  virtual bool internetReachable() const = 0;
  // Opens a web page in the browser (never through a shell).
  virtual void openUrl(std::string_view url) = 0;
  // Asks the app to quit at the end of this frame (saves are flushed first).
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // Keep the screen awake while the game runs (no sleep timeout).
  virtual void setScreenAwake(bool awake) = 0;
};

}  // namespace eng
