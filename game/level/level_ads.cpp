#include "game/level/level_ads.h"

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace game::level_ads {

// Until the ad service is in the game, the banner request is only said.
void RequestBanner(const eng::Behaviour& from) {
  from.log().infoOnce("ads-banner", "UiManager: no ad service yet, banner not requested");
}

// Until the ad service is in the game, the interstitial is only said. Every request is logged: it is rare (a button press) and the flows' rule
// for when to ask is checked from the log until the service exists.
void ShowInterstitial(const eng::Behaviour& from) {
  from.log().info("UiManager: interstitial requested (no ad service yet)");
}

}  // namespace game::level_ads

namespace game::level_ads {

// AD-SERVICE: AdsCotroller::Instance->ShowVideoReward(onEarned)
// Without the service no video is shown, so nothing is earned and the
// pending flag stays set, as it does for a video that is not ready.
void ShowVideoReward(const eng::Behaviour& from, RewardCallback onEarned) {
  (void)onEarned;
  from.log().info("UiManager: rewarded video requested (no ad service yet)");
}

}  // namespace game::level_ads
