#pragma once
// What the home screen asks of the ad service.
namespace eng {
class Behaviour;
}

namespace game::home_ads {

// A fresh banner at the bottom of the screen.
void RequestBanner(const eng::Behaviour& from);

}  // namespace game::home_ads
