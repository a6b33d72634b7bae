#pragma once
// The rewards that rewarded videos owe the player, kept by the world (one
// record per world, World::record): a flag per offer that asked for a video
// and has not been paid, and the screens' steps that pay them.
//
// Every rewarded video, whichever offer asked for it, ends in the one
// callback (payPendingRewards), which pays every flag set at that moment:
// each screen's step pays what of its own is pending, or drops it when its
// screen is gone. The ad service clears the flags when a video never opens.
// The record sits with the services so that the ad service and every
// screen reach it without knowing one another.
#include <vector>

namespace eng {
class World;
}

namespace game {

struct PendingRewards {
  bool isShoe5xvideo = false;  // the win panel's 5X bonus
  bool isminvideo = false;     // a double-score period
  bool isBgVideo = false;      // a store background (the item named in "TempBg")

  // A video that never opened earns nothing; what its offers marked as owed
  // would otherwise be paid by some later video.
  void clear() { isShoe5xvideo = isminvideo = isBgVideo = false; }

  // The screens' steps of the callback, in the order it runs them (the level
  // screen's, then the store's), installed with the game (installGame).
  using Payer = void (*)(eng::World& world);
  std::vector<Payer> payers;
};

PendingRewards& pendingRewards(eng::World& world);

// The one callback of every rewarded video: runs each screen's step in the
// world the video ended in.
void payPendingRewards(eng::World& world);

}  // namespace game
