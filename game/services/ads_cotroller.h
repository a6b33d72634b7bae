#pragma once
// The ad service: a banner at the bottom of the screen, an interstitial
// between screens and a rewarded video whose reward pays through a callback.
// It initialises the ad network once per run, loads one ad of each format
// ahead of use and loads again after use or failure by fixed rules; it writes
// what the network reports to the log and never shows a message or plays a
// sound itself. Callers go on whether or not an ad was shown.
//
// The first instance survives every scene change; the home scene's copy that
// comes with a later load removes itself and touches nothing. Callers reach
// the service through `Instance`.
//
// Every handler runs on the frame thread: the network's reports are handed
// over in the Reports phase (game/services/ad_network.h) before they act.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "game/common/surviving_singleton.h"

namespace adsdk {
struct AdError;
struct FullScreenEvents;
}  // namespace adsdk

namespace game {

class AdReports;

// Where a banner may sit (the network's positions).
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class AdsCotroller final : public eng::Behaviour {
 public:
  AdsCotroller();
  ~AdsCotroller() override;
  std::string_view typeName() const override { return "AdsCotroller"; }

  // The live service of a world: Instance.get(world) (null until the first instance's start).
  static constexpr SurvivingSingleton<AdsCotroller> Instance{};

  // The published sample units, used for every load in test mode.
  static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* kInterstitialKeyword = "velto-quarn-sample";

  // Set in the home scene.
  std::string bannerId;
  std::string intersistialId;
  std::string rewardId;
  bool isTest = false;

  void awake() override;
  void start() override;
  void onDestroy() override;
  void declareFields(eng::Fields& f) override;

  void RequestBanner();
  void ShowInterstitial();
  // Runs `a` once when the player has earned the reward of this show; when
  // nothing is ready `a` is dropped and a load follows 0.5 s later.
  void ShowVideoReward(std::function<void()> a);
  void LoadRewardVideo();
  bool IsVideoAvailable() const;
  void ChangeBannerPos(BannerPosition position);
  void HideShowBanner(bool hide);
  void DestroyBanner();

  // The network this instance runs on (null: none installed, or a copy).
  AdReports* network() const { return network_; }

 private:
  struct Ads;  // the network's handles: the banner view and the two stored ads

  void LoadAllAds();
  void ListenToBannerAdEvents();
  void RequestInterstitial();
  void RegisterIntrestitialEventHandlers();
  void RegisterRewardedADEventHandlers();
  template <class Ad>
  std::function<void(Ad, std::optional<adsdk::AdError>)> onLoaded(Ad Ads::*slot, const char* failedWho,
                                                                  const char* loadedWho, void (AdsCotroller::*subscribe)());
  template <class Ad>
  adsdk::FullScreenEvents fullScreenEvents(const Ad& ad, const char* who, void (*afterClosed)(AdsCotroller&),
                                           void (*afterFailedToOpen)(AdsCotroller&));
  std::string unitFor(std::string_view testUnit, const std::string& liveUnit) const;
  bool running() const;

  AdReports* network_ = nullptr;
  std::unique_ptr<Ads> ads_;
};

}  // namespace game
