#include "game/level/register_level.h"

#include "engine/content/component_registry.h"

namespace game {
void registerLevelComponents(eng::ComponentRegistry& registry) { (void)registry; }
}  // namespace game
