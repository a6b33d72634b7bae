#pragma once
// Makes every behaviour of the game known to the content loader by name, and
// sets up a world for the game.
namespace eng {
class ComponentRegistry;
class World;
}  // namespace eng

namespace game {
void registerGameComponents(eng::ComponentRegistry& registry);

// What every world that runs the game gets before its first scene: the
// screens' steps of the one reward callback (PendingRewards::payers).
void installGame(eng::World& world);
}  // namespace game
