/*
 * Ties the Rotation type to the string "Rotation", the name content must use.
 */
#include "game/meter/register_meter.h"

#include "engine/scene_loading/component_registry.h"
#include "game/meter/rotation.h"

namespace game {
void registerMeterComponents(eng::ComponentRegistry& registry) { registry.add<Rotation>("Rotation"); }
}  // namespace game
