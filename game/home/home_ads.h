#pragma once
// What the home screen asks of the ad service.
namespace eng {
class Behaviour;
}

namespace game::home_ads {

// A fresh banner at the bottom of the screen.
void RequestBanner(const eng::Behaviour& from);

// The rewarded video of a store item, paid through the one reward callback
// (payPendingRewards). The caller has set the pending isBgVideo and "TempBg"
// already.
void ShowStoreRewardVideo(const eng::Behaviour& from);

}  // namespace game::home_ads
