#pragma once
// The level screen's calls on the ad service. Without one the call is
// skipped; the flows go on either way, as they do when no ad is loaded.
namespace eng {
class Behaviour;
}

namespace game::level_ads {

void RequestBanner(const eng::Behaviour& from);
void ShowInterstitial(const eng::Behaviour& from);

}  // namespace game::level_ads
