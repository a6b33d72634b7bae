#include "game/home/register_home.h"

#include "engine/content/component_registry.h"

namespace game {
void registerHomeComponents(eng::ComponentRegistry& registry) { (void)registry; }
}  // namespace game
