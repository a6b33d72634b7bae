#pragma once
// Device services for headless runs: nothing leaves the process; what the
// game asked for is recorded (and web pages are logged, not opened).
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/device.h"

namespace eng {

class HeadlessDevice final : public Device {
 public:
  explicit HeadlessDevice(Log& log) : log_(log) {}
  bool internetReachable() const override { return online_; }
  void openUrl(std::string_view url) override {
    openedUrls_.emplace_back(url);
    log_.info("Open web page (not opened in a headless run): " + std::string(url));
  }
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const override { return quitRequested_; }
  void setScreenAwake(bool awake) override { screenAwake_ = awake; }

  void setOnline(bool online) { online_ = online; }
  bool screenAwake() const { return screenAwake_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  Log& log_;
  bool online_ = true;
  bool quitRequested_ = false;
  bool screenAwake_ = false;
  std::vector<std::string> openedUrls_;
};

}  // namespace eng
