#pragma once
// The level screen's calls on the ad service. Without one the call is
// skipped; the flows go on either way, as they do when no ad is loaded.
namespace eng {
class Behaviour;
class World;
}

namespace game::level_ads {

// What a rewarded video runs once the player has earned its reward, on the
// frame thread, in the world the video was shown over.
using RewardCallback = void (*)(eng::World& world);

void RequestBanner(const eng::Behaviour& from);
void ShowInterstitial(const eng::Behaviour& from);
// Shows a rewarded video; `onEarned` runs only when the reward is earned.
void ShowVideoReward(const eng::Behaviour& from, RewardCallback onEarned);

}  // namespace game::level_ads
