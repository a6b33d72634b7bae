#include "game/level/register_level.h"

#include "engine/content/component_registry.h"
#include "game/level/ui_manager.h"

namespace game {
void registerLevelComponents(eng::ComponentRegistry& registry) { registry.add<UiManager>("UiManager"); }
}  // namespace game
