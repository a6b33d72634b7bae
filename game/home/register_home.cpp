/*
 * Ties the type names the content loader meets to the home scene's behaviour classes.
 */
#include "game/home/register_home.h"

#include "engine/scene_loading/component_registry.h"
#include "game/home/home_manager.h"
#include "game/home/level_btn_script.h"
#include "game/home/level_manager.h"
#include "game/home/level_pages.h"
#include "game/home/store_btn_script.h"
#include "game/home/store_manager.h"

namespace game {

// The strings are what content is matched by, so a class can be renamed freely while its string
// has to stay.
void registerHomeComponents(eng::ComponentRegistry& registry) {
  registry.add<HomeManager>("HomeManager");
  registry.add<LevelManager>("LevelManager");
  registry.add<Levels>("Levels");
  registry.add<LevelBtnScript>("LevelBtnScript");
  registry.add<LevelPages>("LevelPages");
  registry.add<StoreManager>("StoreManager");
  registry.add<StoreBtnScript>("StoreBtnScript");
}
}  // namespace game
