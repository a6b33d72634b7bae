/*
 * Makes the level screen, the reward coins and the double-score countdown known to the content
 * loader under the names given here.
 */
#include "game/level/register_level.h"

#include "engine/scene_loading/component_registry.h"
#include "game/level/ad_double_score_timer.h"
#include "game/level/coin_mover.h"
#include "game/level/ui_manager.h"

namespace game {
void registerLevelComponents(eng::ComponentRegistry& registry) {
  registry.add<UiManager>("UiManager");
  registry.add<CoinMover>("CoinMover");
  registry.add<ADDoubeScoreTimer>("ADDoubeScoreTimer");
}
}  // namespace game
