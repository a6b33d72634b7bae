#include "game/services/register_services.h"

#include "engine/content/component_registry.h"

namespace game {
void registerServicesComponents(eng::ComponentRegistry& registry) { (void)registry; }
}  // namespace game
