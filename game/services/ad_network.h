#pragma once
// The ad network as the game reaches it: the SDK the app owns, the clock the
// SDK lives by, and the hand-over of the SDK's reports to the frame thread.
//
// The SDK reports loads, events and rewards from a thread of its own. Each
// report is posted here as a closure and run in the Reports phase, first in
// the frame, so every handler of the ad service runs on the frame thread and
// the rest of the frame sees its effects. Before that the phase moves the
// SDK's clock to the loop's clock and lets the SDK post what has fallen due:
// the same seed and input give the same reports on the same frames, headless
// or in a window. While a full-screen ad shows, the phase covers the game
// (eng::Cover::FullScreenAd) and, while the game is paused for any reason,
// holds what was posted until the first frame it runs again.
//
// The app installs it into the world (installAdNetwork); the ad service
// finds it there. Without one the game runs with no ads.
#include <cstddef>
#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/frame_phase.h"

namespace adsdk {
class Sdk;
class ManualClock;
}  // namespace adsdk

namespace eng {
class World;
}

namespace game {

// Reports posted from any thread, run on the frame thread. Shared with the
// SDK's handlers, so a report that arrives after the world has gone finds
// its mailbox still there and is simply never run.
class AdMailbox {
 public:
  void post(std::function<void()> report);
  // Runs what has been posted so far, in the order posted; returns how many.
  std::size_t drain();
  std::size_t received() const;

 private:
  mutable std::mutex mutex_;
  // What queue_ holds, read without the lock: most frames nothing came.
  std::atomic<std::size_t> queued_{0};
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;  // kept: no allocation once grown
  std::size_t received_ = 0;
};

class AdReports final : public eng::FrameSystem {
 public:
  static constexpr const char* kName = "ad reports";

  AdReports(adsdk::Sdk& sdk, adsdk::ManualClock& clock);
  void run(eng::World& world) override;

  adsdk::Sdk& sdk() const { return sdk_; }
  const std::shared_ptr<AdMailbox>& mailbox() const { return mailbox_; }
  std::size_t reportsRun() const { return reportsRun_; }

 private:
  static constexpr std::string_view kClosePath = "AdOverlay/Close";
  static constexpr std::string_view kSkipPath = "AdOverlay/Skip";
  void keepInputForTheAd(eng::World& world);

  adsdk::Sdk& sdk_;
  adsdk::ManualClock& clock_;
  std::shared_ptr<AdMailbox> mailbox_ = std::make_shared<AdMailbox>();
  std::size_t reportsRun_ = 0;
};

// Registers the network's Reports-phase system; once per world.
AdReports& installAdNetwork(eng::World& world, adsdk::Sdk& sdk, adsdk::ManualClock& clock);
// The installed network, or null.
AdReports* adNetwork(const eng::World& world);

}  // namespace game
