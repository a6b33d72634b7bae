#pragma once
namespace eng {
class ComponentRegistry;
}

namespace game {
// Registers the behaviours of game/meter/ with the content loader.
void registerMeterComponents(eng::ComponentRegistry& registry);
}
