#include "game/level/level_ads.h"

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "game/services/ads_cotroller.h"
#include "game/services/pending_rewards.h"

namespace game::level_ads {

namespace {
// The service lives in the home scene; a game scene started on its own has
// none. Said once, then the flows go on as they do with no ad loaded.
AdsCotroller* service(const eng::Behaviour& from) {
  AdsCotroller* ads = AdsCotroller::Instance.get(from.world());
  if (ads == nullptr) from.log().infoOnce("ads-none", "UiManager: no ad service in this run; ads are skipped");
  return ads;
}
}  // namespace

void RequestBanner(const eng::Behaviour& from) {
  if (AdsCotroller* ads = service(from)) ads->RequestBanner();
}

void ShowInterstitial(const eng::Behaviour& from) {
  if (AdsCotroller* ads = service(from)) ads->ShowInterstitial();
}

// The callback pays in the world the video was shown over; the service runs
// it on the frame thread, once, when the reward is earned.
void ShowVideoReward(const eng::Behaviour& from) {
  if (AdsCotroller* ads = service(from)) {
    eng::World* world = &from.world();
    ads->ShowVideoReward([world] { payPendingRewards(*world); });
  }
}

}  // namespace game::level_ads
