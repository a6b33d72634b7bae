#pragma once
namespace eng {
class ComponentRegistry;
}

namespace game {
// Registers the behaviours of game/level/ with the content loader.
void registerLevelComponents(eng::ComponentRegistry& registry);
}
