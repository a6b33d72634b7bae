#pragma once
namespace eng {
class ComponentRegistry;
}

namespace game {
// Registers the behaviours of game/services/ with the content loader.
void registerServicesComponents(eng::ComponentRegistry& registry);
}
