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

// A run that starts past the home screen (--scene, for developers and
// tests) gets the save the home screen makes ready on the way in: damaged
// values repaired, the first-start defaults and the default background
// written. A player always passes the home screen first; without this a
// fresh save would show level 0, no background and a character that does
// not exist.
void prepareSaveForScene(eng::World& world, int sceneIndex);
}  // namespace game
