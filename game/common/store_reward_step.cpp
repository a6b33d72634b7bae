#include "game/common/store_reward_step.h"

namespace game {

namespace {
// Class-wide like the pending flags it serves: set once at start-up.
StoreRewardStep registeredStep = nullptr;
}  // namespace

void setStoreRewardStep(StoreRewardStep step) { registeredStep = step; }

StoreRewardStep storeRewardStep() { return registeredStep; }

}  // namespace game
