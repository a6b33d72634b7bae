#pragma once
// The level screen's calls on the ad service. Without one the call is
// skipped; the flows go on either way, as they do when no ad is loaded.
namespace eng {
class Behaviour;
class World;
}

namespace game::level_ads {

void RequestBanner(const eng::Behaviour& from);
void ShowInterstitial(const eng::Behaviour& from);
// Shows a rewarded video; once the reward is earned the one reward callback
// (payPendingRewards) pays what is pending. The caller has marked its own.
void ShowVideoReward(const eng::Behaviour& from);

}  // namespace game::level_ads
