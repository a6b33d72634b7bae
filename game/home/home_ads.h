#pragma once
// What the home screen asks of the ad service.
namespace eng {
class Behaviour;
}

namespace game::home_ads {

// A fresh banner at the bottom of the screen.
void RequestBanner(const eng::Behaviour& from);

// The rewarded video of a store item, paid through the shared reward
// callback: ShowVideoReward(AfterRewardVideo) of the ad service. The caller
// has set StoreBtnScript::isBgVideo and "TempBg" already.
void ShowStoreRewardVideo(const eng::Behaviour& from);

}  // namespace game::home_ads
