#include "game/services/ads_cotroller.h"

#include <adsdk/sdk.h>

#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/common/numbers.h"
#include "game/services/ad_network.h"
#include "game/services/ad_overlay.h"
#include "game/services/pending_rewards.h"

namespace game {

struct AdsCotroller::Ads {
  adsdk::BannerView bannerView;
  adsdk::InterstitialAd interstitialAd;
  adsdk::RewardedAd rewardedAd;
};

namespace {

// A handler for the network's own thread: it posts `act` with the report's
// payload to the frame thread, where it runs on the service if the service
// still exists. Nothing of the game is touched on the network's thread.
template <class... Payload, class Act>
std::function<void(const Payload&...)> onFrameThread(const std::shared_ptr<AdMailbox>& mailbox,
                                                     eng::Ref<AdsCotroller> service, Act act) {
  return [mailbox, service, act](const Payload&... payload) {
    mailbox->post([service, act, payload...] {
      if (AdsCotroller* live = service.get()) act(*live, payload...);
    });
  };
}

// As above, for the events of one ad: a report that was already on its way
// when the ad was released is dropped, as the network drops the later ones.
template <class... Payload, class Handle, class Act>
std::function<void(const Payload&...)> onFrameThreadWhile(const std::shared_ptr<AdMailbox>& mailbox,
                                                          eng::Ref<AdsCotroller> service, Handle ad, Act act) {
  return onFrameThread<Payload...>(mailbox, std::move(service),
                                   [ad, act](AdsCotroller& live, const Payload&... payload) {
                                     if (ad.exists()) act(live, payload...);
                                   });
}

std::string errorText(const std::optional<adsdk::AdError>& error) { return error ? error->text() : std::string(); }

template <class Handle>
std::string responseText(const Handle& ad) {
  const std::optional<adsdk::ResponseInfo> info = ad.responseInfo();
  return info ? info->text() : std::string();
}

std::string paidText(const char* who, const adsdk::AdValue& value) {
  return std::string(who) + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".";
}

template <class Handle>
void release(Handle& ad) {
  if (ad.id() == 0) return;
  ad.destroy();
  ad = Handle();
}

adsdk::AdPosition networkPosition(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top: return adsdk::AdPosition::Top;
    case BannerPosition::Bottom: return adsdk::AdPosition::Bottom;
    case BannerPosition::TopLeft: return adsdk::AdPosition::TopLeft;
    case BannerPosition::TopRight: return adsdk::AdPosition::TopRight;
    case BannerPosition::BottomLeft: return adsdk::AdPosition::BottomLeft;
    case BannerPosition::BottomRight: return adsdk::AdPosition::BottomRight;
    case BannerPosition::Center: return adsdk::AdPosition::Center;
  }
  return adsdk::AdPosition::Bottom;
}

}  // namespace

AdsCotroller::AdsCotroller() : ads_(std::make_unique<Ads>()) {}

// The handles release nothing on their own: an ad the service held when it
// ended stays with the network, which ends with the run.
AdsCotroller::~AdsCotroller() = default;

// The service is recorded as it is created, not at its start: the screens
// that start in the same frame (the home screen asks for a banner) already
// find it.
void AdsCotroller::awake() {
  // The home scene entered again brings a copy; it goes and touches nothing.
  if (!Instance.keep(*this)) return;
  network_ = adNetwork(world());
  if (network_ == nullptr) {
    log().info("AdsCotroller: no ad network in this run; no ads are loaded or shown");
    return;
  }
  AdOverlay::create(world(), *network_);
}

void AdsCotroller::start() {
  if (running()) LoadAllAds();
}

void AdsCotroller::onDestroy() { Instance.release(*this); }

void AdsCotroller::declareFields(eng::Fields& f) {
  f.field("bannerId", bannerId);
  f.field("intersistialId", intersistialId);
  f.field("rewardId", rewardId);
  f.field("isTest", isTest);
  f.handler("RequestBanner", this, &AdsCotroller::RequestBanner);
  f.handler("ShowInterstitial", this, &AdsCotroller::ShowInterstitial);
  f.handler("LoadRewardVideo", this, &AdsCotroller::LoadRewardVideo);
  f.handler("DestroyBanner", this, &AdsCotroller::DestroyBanner);
  f.handler("HideBanner", [this] { HideShowBanner(true); });
  f.handler("ShowBanner", [this] { HideShowBanner(false); });
}

bool AdsCotroller::running() const { return network_ != nullptr && !Instance.isCopy(*this); }

std::string AdsCotroller::unitFor(std::string_view testUnit, const std::string& liveUnit) const {
  return isTest ? std::string(testUnit) : liveUnit;
}

void AdsCotroller::LoadAllAds() {
  // Nothing waits for the initialisation: loads may be asked for at once.
  network_->sdk().initialize([](const adsdk::InitStatus&) {});
  invoke(&AdsCotroller::RequestBanner, "RequestBanner", 0);
  invoke(&AdsCotroller::RequestInterstitial, "RequestInterstitial", 1);
  invoke(&AdsCotroller::LoadRewardVideo, "LoadRewardVideo", 0.2);
}

// --- full-screen formats ---------------------------------------------------------

// The completion of a load into the format's one slot: a failure is logged
// and nothing more (no retry); an ad is logged, stored and subscribed.
template <class Ad>
std::function<void(Ad, std::optional<adsdk::AdError>)> AdsCotroller::onLoaded(Ad Ads::*slot, const char* failedWho,
                                                                               const char* loadedWho,
                                                                               void (AdsCotroller::*subscribe)()) {
  const std::string failed = std::string(failedWho) + " failed to load an ad with error : ";
  const std::string loaded = std::string(loadedWho) + " loaded with response : ";
  return onFrameThread<Ad, std::optional<adsdk::AdError>>(
      network_->mailbox(), eng::Ref<AdsCotroller>(this),
      [slot, failed, loaded, subscribe](AdsCotroller& s, const Ad& ad, const std::optional<adsdk::AdError>& error) {
        if (!ad.exists() || error) {
          s.log().error(failed + errorText(error));
          return;
        }
        s.log().info(loaded + responseText(ad));
        Ad& stored = (*s.ads_).*slot;
        // Two loads in flight both complete: one slot, so the older ad goes.
        if (!(stored == ad)) release(stored);
        stored = ad;
        (s.*subscribe)();
      });
}

// The events of an interstitial or a rewarded ad, each logged under the
// format's name; what follows a close and a failed opening is the format's own.
template <class Ad>
adsdk::FullScreenEvents AdsCotroller::fullScreenEvents(const Ad& ad, const char* who, void (*afterClosed)(AdsCotroller&),
                                                       void (*afterFailedToOpen)(AdsCotroller&)) {
  const auto& mail = network_->mailbox();
  const eng::Ref<AdsCotroller> self(this);
  const std::string name = who;
  adsdk::FullScreenEvents events;
  events.paid = onFrameThreadWhile<adsdk::AdValue>(
      mail, self, ad, [name](AdsCotroller& s, const adsdk::AdValue& v) { s.log().info(paidText(name.c_str(), v)); });
  events.impression = onFrameThreadWhile<>(mail, self, ad,
                                           [name](AdsCotroller& s) { s.log().info(name + " recorded an impression."); });
  events.clicked = onFrameThreadWhile<>(mail, self, ad, [name](AdsCotroller& s) { s.log().info(name + " was clicked."); });
  events.opened = onFrameThreadWhile<>(
      mail, self, ad, [name](AdsCotroller& s) { s.log().info(name + " full screen content opened."); });
  events.closed = onFrameThreadWhile<>(mail, self, ad, [name, afterClosed](AdsCotroller& s) {
    s.log().info(name + " full screen content closed.");
    if (afterClosed != nullptr) afterClosed(s);
  });
  events.failedToOpen = onFrameThreadWhile<adsdk::AdError>(
      mail, self, ad, [name, afterFailedToOpen](AdsCotroller& s, const adsdk::AdError& e) {
        s.log().error(name + " failed to open full screen content with error : " + e.text());
        afterFailedToOpen(s);
      });
  return events;
}

// --- banner --------------------------------------------------------------------

void AdsCotroller::RequestBanner() {
  if (!running()) return;
  release(ads_->bannerView);
  ads_->bannerView = network_->sdk().createBanner(unitFor(kTestBannerUnit, bannerId), adsdk::AdSize::smartBanner(),
                                                  adsdk::AdPosition::Bottom);
  ListenToBannerAdEvents();
  ads_->bannerView.load(adsdk::AdRequest{});
}

void AdsCotroller::ListenToBannerAdEvents() {
  const auto& mail = network_->mailbox();
  const eng::Ref<AdsCotroller> self(this);
  const adsdk::BannerView view = ads_->bannerView;
  adsdk::BannerEvents events;
  events.loaded = onFrameThreadWhile<>(mail, self, view, [](AdsCotroller& s) {
    s.log().info("Banner view loaded an ad with response : " + responseText(s.ads_->bannerView));
  });
  events.failedToLoad = onFrameThreadWhile<adsdk::AdError>(mail, self, view, [](AdsCotroller& s, const adsdk::AdError& e) {
    s.log().error("Banner view failed to load an ad with error : " + e.text());
    s.invoke(&AdsCotroller::RequestBanner, "RequestBanner", 0.5);
  });
  events.paid = onFrameThreadWhile<adsdk::AdValue>(mail, self, view, [](AdsCotroller& s, const adsdk::AdValue& v) {
    s.log().info(paidText("Banner view", v));
  });
  events.impression = onFrameThreadWhile<>(mail, self, view,
                                           [](AdsCotroller& s) { s.log().info("Banner view recorded an impression."); });
  events.clicked = onFrameThreadWhile<>(mail, self, view, [](AdsCotroller& s) { s.log().info("Banner view was clicked."); });
  events.opened = onFrameThreadWhile<>(mail, self, view,
                                       [](AdsCotroller& s) { s.log().info("Banner view full screen content opened."); });
  events.closed = onFrameThreadWhile<>(mail, self, view,
                                       [](AdsCotroller& s) { s.log().info("Banner view full screen content closed."); });
  ads_->bannerView.setEvents(std::move(events));
}

void AdsCotroller::ChangeBannerPos(BannerPosition position) {
  if (!running() || !ads_->bannerView) return;
  ads_->bannerView.setPosition(networkPosition(position));
  ads_->bannerView.show();
}

void AdsCotroller::HideShowBanner(bool hide) {
  if (!running() || !ads_->bannerView) return;
  if (hide)
    ads_->bannerView.hide();
  else
    ads_->bannerView.show();
}

void AdsCotroller::DestroyBanner() {
  if (!running()) return;
  release(ads_->bannerView);
}

// --- interstitial ----------------------------------------------------------------

void AdsCotroller::RequestInterstitial() {
  if (!running()) return;
  const std::string unit = unitFor(kTestInterstitialUnit, intersistialId);
  release(ads_->interstitialAd);
  log().info("Loading the interstitial ad.");
  network_->sdk().loadInterstitial(unit, adsdk::AdRequest{{kInterstitialKeyword}},
                                   onLoaded<adsdk::InterstitialAd>(&Ads::interstitialAd, "interstitial ad",
                                                                   "Interstitial ad",
                                                                   &AdsCotroller::RegisterIntrestitialEventHandlers));
}

void AdsCotroller::RegisterIntrestitialEventHandlers() {
  ads_->interstitialAd.setEvents(fullScreenEvents(
      ads_->interstitialAd, "Interstitial ad", [](AdsCotroller& s) { s.RequestInterstitial(); },
      [](AdsCotroller& s) { s.invoke(&AdsCotroller::RequestInterstitial, "RequestInterstitial", 0.5); }));
}

void AdsCotroller::ShowInterstitial() {
  if (!running()) return;
  if (ads_->interstitialAd && ads_->interstitialAd.canShow()) {
    log().info("Showing interstitial ad.");
    ads_->interstitialAd.show();
    return;
  }
  log().error("Interstitial ad is not ready yet.");
  invoke(&AdsCotroller::RequestInterstitial, "RequestInterstitial", 0.1);
}

// --- rewarded --------------------------------------------------------------------

void AdsCotroller::LoadRewardVideo() {
  if (!running()) return;
  const std::string unit = unitFor(kTestRewardedUnit, rewardId);
  release(ads_->rewardedAd);
  log().info("Loading the rewarded ad.");
  network_->sdk().loadRewarded(unit, adsdk::AdRequest{},
                               onLoaded<adsdk::RewardedAd>(&Ads::rewardedAd, "Rewarded ad", "Rewarded ad",
                                                           &AdsCotroller::RegisterRewardedADEventHandlers));
}

void AdsCotroller::RegisterRewardedADEventHandlers() {
  // No load follows a close: the next show finds nothing ready and asks for one.
  ads_->rewardedAd.setEvents(fullScreenEvents(ads_->rewardedAd, "Rewarded ad", nullptr, [](AdsCotroller& s) {
    s.LoadRewardVideo();
    pendingRewards(s.world()).clear();
  }));
}

void AdsCotroller::ShowVideoReward(std::function<void()> a) {
  if (!running()) return;
  log().error("Show Reward Ad Video");
  if (ads_->rewardedAd && ads_->rewardedAd.canShow()) {
    // The reward request of this one show: the service and the caller's callback.
    ads_->rewardedAd.show(onFrameThread<adsdk::Reward>(
        network_->mailbox(), eng::Ref<AdsCotroller>(this), [a = std::move(a)](AdsCotroller& s, const adsdk::Reward& r) {
          s.log().info("Rewarded ad rewarded the user. Type: " + r.type + ", amount: " + NumberText(r.amount) + ".");
          s.log().error("Reward Video Completed");
          s.invoke(&AdsCotroller::LoadRewardVideo, "LoadRewardVideo", 0.5);
          if (a) a();
        }));
    return;
  }
  log().error("VIDEO IS NOT READY");
  invoke(&AdsCotroller::LoadRewardVideo, "LoadRewardVideo", 0.5);
}

bool AdsCotroller::IsVideoAvailable() const {
  return running() && ads_->rewardedAd && ads_->rewardedAd.canShow();
}

}  // namespace game
