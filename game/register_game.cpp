#include "game/register_game.h"

#include "engine/core/world.h"
#include "game/common/first_start.h"
#include "game/home/register_home.h"
#include "game/home/store_btn_script.h"
#include "game/home/store_manager.h"
#include "game/level/register_level.h"
#include "game/level/ui_manager.h"
#include "game/meter/register_meter.h"
#include "game/services/pending_rewards.h"
#include "game/services/register_services.h"

namespace game {

void registerGameComponents(eng::ComponentRegistry& registry) {
  registerMeterComponents(registry);
  registerLevelComponents(registry);
  registerHomeComponents(registry);
  registerServicesComponents(registry);
}

void installGame(eng::World& world) {
  // The level screen's step first, then the store's: only one of the two
  // screens is ever up, and each drops or keeps what it cannot pay.
  pendingRewards(world).payers = {&UiManager::AfterRewardVideo, &StoreBtnScript::payPendingVideo};
}

void prepareSaveForScene(eng::World& world, int sceneIndex) {
  constexpr int kHomeScene = 0;  // makes the save ready itself, in its awake()
  if (sceneIndex == kHomeScene) return;
  repairDamagedKeys(world.prefs(), world.log());
  runFirstStartStep(world.prefs());
  runDefaultBackgroundStep(world.prefs());
}

}  // namespace game
