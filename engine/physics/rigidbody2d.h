#pragma once
// A 2D physics body on an object: the physics world moves the object in the
// plane (its z stays). The body starts where the object is at the first step
// after it was added; code that moves the object between steps (a spawn put
// in place) moves the body with it.
//
// Removing the body at run time is destroying this component; the object
// then stays where the last step left it.
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

class b2Body;

namespace eng {

class Rigidbody2D final : public Component {
 public:
  explicit Rigidbody2D(PhysicsWorld& physics);
  ~Rigidbody2D() override;
  std::string_view typeName() const override { return "Rigidbody2D"; }

  float mass = 1;          // kg; above 0
  float gravityScale = 1;  // times the world's gravity
  float drag = 0;          // linear damping, 1/s: velocity falls by about drag x v each second

  // A force in continuous mode (newtons, world units): it acts over the next
  // fixed step and then ends, so it changes the velocity by force / mass x
  // PhysicsWorld::kStepSeconds. Forces added before one step add up.
  void addForce(Vec2 force);
  // Units/s; zero before the first step.
  Vec2 velocity() const;

 private:
  friend struct PhysicsWorld::Simulation;
  std::shared_ptr<PhysicsWorld::Simulation> simulation_;
  b2Body* body_ = nullptr;  // created at the first step
  Vec2 pendingForce_{};
  Vec2 placedAt_{};  // the object's plane position as the last step left it
};

}  // namespace eng
