#pragma once
// A pretend frame loop over the ad SDK, the way the game drives it: each frame
// the clock steps 1/60 s, advance() posts what is due, then the frame thread
// drains what the SDK's thread handed over.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adsdk/sdk.h"

namespace adsdk_test {

// What the SDK's thread hands to the frame thread: one line per report.
class Inbox {
 public:
  void post(std::string line) {
    const std::lock_guard guard(mutex_);
    if (std::this_thread::get_id() == frameThread_) ++onFrameThread_;
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> drain() {
    const std::lock_guard guard(mutex_);
    return std::exchange(lines_, {});
  }
  int postedOnFrameThread() const {
    const std::lock_guard guard(mutex_);
    return onFrameThread_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  const std::thread::id frameThread_ = std::this_thread::get_id();
  int onFrameThread_ = 0;
};

struct Harness {
  explicit Harness(std::uint64_t seed = 1, adsdk::Profile profile = {})
      : sdk(clock, adsdk::SdkOptions{seed, std::move(profile)}) {}

  // One frame: step, advance, drain. Returns the lines this frame received,
  // and keeps them with their frame number in `log`.
  std::vector<std::string> frame() {
    clock.step(1.0 / 60.0);
    ++frameIndex;
    sdk.advance();
    auto lines = inbox.drain();
    for (const auto& line : lines) log.push_back(std::to_string(frameIndex) + " " + line);
    return lines;
  }
  // Runs frames until `seconds` of game time have passed.
  std::vector<std::string> run(double seconds) {
    std::vector<std::string> all;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      for (auto& line : frame()) all.push_back(std::move(line));
    }
    return all;
  }

  // Handlers that post one line per event: "<prefix> <event>".
  adsdk::FullScreenEvents fullScreenEvents(const std::string& prefix) {
    adsdk::FullScreenEvents events;
    events.paid = [this, prefix](const adsdk::AdValue& value) {
      inbox.post(prefix + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode);
    };
    events.impression = [this, prefix] { inbox.post(prefix + " impression"); };
    events.clicked = [this, prefix] { inbox.post(prefix + " clicked"); };
    events.opened = [this, prefix] { inbox.post(prefix + " opened"); };
    events.closed = [this, prefix] { inbox.post(prefix + " closed"); };
    events.failedToOpen = [this, prefix](const adsdk::AdError& error) {
      inbox.post(prefix + " failed to open " + std::to_string(static_cast<int>(error.code)));
    };
    return events;
  }
  adsdk::BannerEvents bannerEvents() {
    adsdk::BannerEvents events;
    events.loaded = [this] { inbox.post("banner loaded"); };
    events.failedToLoad = [this](const adsdk::AdError& error) {
      inbox.post("banner failed " + std::to_string(static_cast<int>(error.code)));
    };
    events.paid = [this](const adsdk::AdValue& value) {
      inbox.post("banner paid " + std::to_string(value.valueMicros));
    };
    events.impression = [this] { inbox.post("banner impression"); };
    events.clicked = [this] { inbox.post("banner clicked"); };
    events.opened = [this] { inbox.post("banner opened"); };
    events.closed = [this] { inbox.post("banner closed"); };
    return events;
  }
  adsdk::RewardHandler rewardHandler(const std::string& prefix = "rewarded") {
    return [this, prefix](const adsdk::Reward& reward) {
      inbox.post(prefix + " reward " + reward.type + " " + std::to_string(static_cast<int>(reward.amount)));
    };
  }

  // Loads a rewarded ad and runs frames until it completes.
  adsdk::RewardedAd loadRewarded(const std::string& unit = "unit/rewarded") {
    std::optional<adsdk::RewardedAd> loaded;
    std::optional<adsdk::AdError> failure;
    std::mutex m;
    sdk.loadRewarded(unit, {}, [&](adsdk::RewardedAd ad, std::optional<adsdk::AdError> error) {
      const std::lock_guard guard(m);
      loaded = ad;
      failure = error;
    });
    for (int i = 0; i < 60 * 60; ++i) {
      frame();
      const std::lock_guard guard(m);
      if (loaded) break;
    }
    EXPECT_TRUE(loaded && !failure) << (failure ? failure->text() : "no completion");
    return loaded.value_or(adsdk::RewardedAd{});
  }
  adsdk::InterstitialAd loadInterstitial(const std::string& unit = "unit/interstitial") {
    std::optional<adsdk::InterstitialAd> loaded;
    std::mutex m;
    sdk.loadInterstitial(unit, {{"velto-quarn-sample"}},
                         [&](adsdk::InterstitialAd ad, std::optional<adsdk::AdError> error) {
                           const std::lock_guard guard(m);
                           EXPECT_FALSE(error) << error->text();
                           loaded = ad;
                         });
    for (int i = 0; i < 60 * 60; ++i) {
      frame();
      const std::lock_guard guard(m);
      if (loaded) break;
    }
    EXPECT_TRUE(loaded.has_value());
    return loaded.value_or(adsdk::InterstitialAd{});
  }

  adsdk::ManualClock clock;
  Inbox inbox;
  adsdk::Sdk sdk;  // after the inbox: its thread stops before the inbox goes
  int frameIndex = 0;
  std::vector<std::string> log;
};

}  // namespace adsdk_test
