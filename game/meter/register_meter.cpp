#include "game/meter/register_meter.h"

#include "engine/content/component_registry.h"

namespace game {
void registerMeterComponents(eng::ComponentRegistry& registry) { (void)registry; }
}  // namespace game
