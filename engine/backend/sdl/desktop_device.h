#pragma once
#include <string_view>

#include "engine/platform/device.h"

namespace eng {
class Log;
}

namespace eng::sdl {

// Device services of the desktop: SDL's URL opener (no shell), quit, the
// screen saver. Reachability is what the command line says (--offline).
class DesktopDevice final : public eng::Device {
 public:
  DesktopDevice(eng::Log& log, bool online) : log_(log), online_(online) {}
  bool internetReachable() const override { return online_; }
  void openUrl(std::string_view url) override;
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  void setScreenAwake(bool awake) override;

 private:
  eng::Log& log_;
  bool online_;
  bool quit_ = false;
};

}  // namespace eng::sdl
