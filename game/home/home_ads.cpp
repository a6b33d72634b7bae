#include "game/home/home_ads.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "game/services/ads_cotroller.h"
#include "game/services/pending_rewards.h"

namespace game::home_ads {

namespace {
AdsCotroller* service(const eng::Behaviour& from) {
  AdsCotroller* ads = AdsCotroller::Instance.get(from.world());
  if (ads == nullptr)
    from.log().infoOnce("home-ads-none", std::string(from.typeName()) + ": no ad service in this run; ads are skipped");
  return ads;
}
}  // namespace

void RequestBanner(const eng::Behaviour& from) {
  if (AdsCotroller* ads = service(from)) ads->RequestBanner();
}

// The store's video pays through the one reward callback every rewarded
// request shares; it runs the store's step when its flag is set.
void ShowStoreRewardVideo(const eng::Behaviour& from) {
  if (AdsCotroller* ads = service(from)) {
    eng::World* world = &from.world();
    ads->ShowVideoReward([world] { payPendingRewards(*world); });
  }
}

}  // namespace game::home_ads
