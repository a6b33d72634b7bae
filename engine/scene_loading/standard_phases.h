#pragma once
// The engine's own frame systems, each in its phase: pointer routing, players
// that play when created, animators, the audio clock and the save's commit.
// Every world that runs the game's frames has them; code that adds its own
// (physics, the ad network's reports) adds them after these.
namespace eng {

class World;

void addStandardPhases(World& world);

}  // namespace eng
