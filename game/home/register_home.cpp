#include "game/home/register_home.h"

#include "engine/scene_loading/component_registry.h"
#include "engine/core/world.h"
#include "game/common/store_reward_step.h"
#include "game/home/home_manager.h"
#include "game/home/level_btn_script.h"
#include "game/home/level_manager.h"
#include "game/home/level_pages.h"
#include "game/home/store_btn_script.h"
#include "game/home/store_manager.h"

namespace game {

namespace {
// The store's step of the shared reward callback: a watched video for a
// background. Any live item pays it; the item to unlock is in "TempBg".
void payStoreVideo(eng::World& world) {
  if (!StoreBtnScript::isBgVideo) return;
  if (StoreBtnScript* store = world.findLive<StoreBtnScript>()) store->AfterVideoBg();
}
}  // namespace

void registerHomeComponents(eng::ComponentRegistry& registry) {
  setStoreRewardStep(&payStoreVideo);
  registry.add<HomeManager>("HomeManager");
  registry.add<LevelManager>("LevelManager");
  registry.add<Levels>("Levels");
  registry.add<LevelBtnScript>("LevelBtnScript");
  registry.add<LevelPages>("LevelPages");
  registry.add<StoreManager>("StoreManager");
  registry.add<StoreBtnScript>("StoreBtnScript");
}
}  // namespace game
