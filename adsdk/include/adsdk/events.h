#pragma once
// The handlers an app subscribes to an ad's events.
//
// Every handler runs on the SDK's own thread, once per occurrence, never with
// the SDK's lock held (a handler may call back into the SDK). An empty handler
// is skipped. Setting handlers replaces the earlier ones.
#include <functional>

#include "adsdk/types.h"

namespace adsdk {

struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;  // full-screen content opened (the landing page)
  std::function<void()> closed;  // full-screen content closed
};

// Interstitial and rewarded ads.
struct FullScreenEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failedToOpen;
};

using RewardHandler = std::function<void(const Reward&)>;
using InitCallback = std::function<void(const InitStatus&)>;

}  // namespace adsdk
