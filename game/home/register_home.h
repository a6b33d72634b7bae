#pragma once
namespace eng {
class ComponentRegistry;
}

namespace game {
// Registers the behaviours of game/home/ with the content loader.
void registerHomeComponents(eng::ComponentRegistry& registry);
}
