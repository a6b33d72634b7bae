#pragma once
// Makes every behaviour of the game known to the content loader by name.
namespace eng {
class ComponentRegistry;
}

namespace game {
void registerGameComponents(eng::ComponentRegistry& registry);
}
