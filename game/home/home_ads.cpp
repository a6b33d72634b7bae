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

}  // namespace game::home_ads
