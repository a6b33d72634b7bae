/*
 * Keeps a body on the simulation's list for its lifetime and gathers forces for the next step.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/physics/detail_simulation.h"

namespace eng {

Rigidbody2D::Rigidbody2D(PhysicsWorld& physics) : simulation_(physics.simulation()) {
  simulation_->bodies.push_back(this);
}

// The list holds raw pointers; a step would otherwise follow a dangling one.
Rigidbody2D::~Rigidbody2D() { simulation_->remove(*this); }

void Rigidbody2D::addForce(Vec2 force) { pendingForce_ = pendingForce_ + force; }

Vec2 Rigidbody2D::velocity() const {
  if (body_ == nullptr) return {};
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

}  // namespace eng
