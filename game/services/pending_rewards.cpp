/*
 * Keeps the reward record in the world itself and pays by running the stored steps in vector
 * order.
 */
#include "game/services/pending_rewards.h"

#include "engine/core/world.h"

namespace game {

PendingRewards& pendingRewards(eng::World& world) { return world.record<PendingRewards>(); }

void payPendingRewards(eng::World& world) {
  // A step must not add or remove payers, since that could invalidate this loop's iterators.
  for (const PendingRewards::Payer pay : pendingRewards(world).payers) pay(world);
}

}  // namespace game
