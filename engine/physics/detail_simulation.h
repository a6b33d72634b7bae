#pragma once
// Private to engine/physics: Box2D's world and the bodies that step in it.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.h"

namespace eng {

class Rigidbody2D;

struct PhysicsWorld::Simulation {
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  b2World world{b2Vec2(0, PhysicsWorld::kGravity)};
  std::vector<Rigidbody2D*> bodies;  // creation order; each removes itself as it ends
  double carry = 0;                  // game time not yet stepped
  std::uint64_t steps = 0;

  void step();
  void remove(Rigidbody2D& body);
};

}  // namespace eng
