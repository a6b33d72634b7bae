/*
 * Passes one registry to the meter, level, home and services groups in turn, and each adds its own
 * components to it.
 */
#include "game/register_game.h"

#include "game/home/register_home.h"
#include "game/level/register_level.h"
#include "game/meter/register_meter.h"
#include "game/services/register_services.h"

namespace game {

void registerGameComponents(eng::ComponentRegistry& registry) {
  registerMeterComponents(registry);
  registerLevelComponents(registry);
  registerHomeComponents(registry);
  registerServicesComponents(registry);
}

}  // namespace game
