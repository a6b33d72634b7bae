#include "game/home/home_ads.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace game::home_ads {

// The ad service is not in the game yet: the request is skipped, said once.
void RequestBanner(const eng::Behaviour& from) {
  from.log().infoOnce("home-ads-RequestBanner",
                      std::string(from.typeName()) + ": no ad service yet, banner request skipped");
}

// Until the ad service is in the game the request ends without a callback,
// as it does when no rewarded video is loaded: the flag stays set.
void ShowStoreRewardVideo(const eng::Behaviour& from) {
  from.log().infoOnce("home-ads-ShowStoreRewardVideo",
                      std::string(from.typeName()) + ": no ad service yet, rewarded video request skipped");
}

}  // namespace game::home_ads
