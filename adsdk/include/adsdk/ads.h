#pragma once
// Handles to the SDK's ads.
//
// A handle is a small value that names an ad inside the SDK. It stays safe to
// use after the ad is destroyed and after the SDK itself is gone: every call
// on a gone ad does nothing and every query answers "none". Copies name the
// same ad. All calls may come from any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "adsdk/events.h"
#include "adsdk/types.h"

namespace adsdk {

class Sdk;
namespace detail {
class Core;
}

enum class BannerState { Idle, Loading, Failed, Shown, Hidden };
const char* bannerStateName(BannerState state);  // "idle", "loading", ...

class AdHandle {
 public:
  AdHandle() = default;
  // True while the ad exists (not destroyed, the SDK still running).
  bool exists() const;
  explicit operator bool() const { return exists(); }
  std::uint64_t id() const { return id_; }
  bool operator==(const AdHandle& other) const { return id_ == other.id_; }
  // Set once the ad's creative has loaded.
  std::optional<ResponseInfo> responseInfo() const;
  // Releases the ad: no event of it follows. A full-screen ad already on
  // screen stays there until the player closes it, and a reward it earned is
  // still reported.
  void destroy();

 protected:
  AdHandle(std::weak_ptr<detail::Core> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  std::shared_ptr<detail::Core> core() const { return core_.lock(); }

 private:
  std::weak_ptr<detail::Core> core_;
  std::uint64_t id_ = 0;
};

class BannerView : public AdHandle {
 public:
  BannerView() = default;
  void setEvents(BannerEvents events);
  // Asks for a creative; the outcome arrives as the loaded or failed-to-load
  // event. A banner that is not hidden shows itself once loaded. A newer load
  // supersedes one still running.
  void load(const AdRequest& request);
  void show();
  void hide();
  void setPosition(AdPosition position);
  // The player taps the banner: clicked, then the landing page opens and
  // closes again (it is not modelled).
  void click();

  std::optional<BannerState> state() const;  // none once destroyed
  std::optional<AdPosition> position() const;
  std::optional<AdSize> size() const;
  std::optional<std::string> unit() const;

 private:
  friend class Sdk;
  BannerView(std::weak_ptr<detail::Core> core, std::uint64_t id) : AdHandle(std::move(core), id) {}
};

class FullScreenAd : public AdHandle {
 public:
  void setEvents(FullScreenEvents events);
  // True only for a loaded ad that has not been asked to show.
  bool canShow() const;

 protected:
  FullScreenAd() = default;
  FullScreenAd(std::weak_ptr<detail::Core> core, std::uint64_t id) : AdHandle(std::move(core), id) {}
};

class InterstitialAd : public FullScreenAd {
 public:
  InterstitialAd() = default;
  // Opens the presentation, or reports failed-to-open.
  void show();

 private:
  friend class Sdk;
  InterstitialAd(std::weak_ptr<detail::Core> core, std::uint64_t id) : FullScreenAd(std::move(core), id) {}
};

class RewardedAd : public FullScreenAd {
 public:
  RewardedAd() = default;
  // As an interstitial; `onReward` runs at most once, when the player has
  // earned the reward of this show.
  void show(RewardHandler onReward);

 private:
  friend class Sdk;
  RewardedAd(std::weak_ptr<detail::Core> core, std::uint64_t id) : FullScreenAd(std::move(core), id) {}
};

}  // namespace adsdk
