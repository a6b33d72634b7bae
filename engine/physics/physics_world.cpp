#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/detail_simulation.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {

namespace {
// What a step asks of a body's object: it takes part only while it is shown
// and not on its way out.
bool takesPart(const Rigidbody2D& body) {
  const GameObject& o = body.gameObject();
  return !body.isDestroying() && o.activeInHierarchy() && !o.destroyingInHierarchy();
}
}  // namespace

PhysicsWorld::PhysicsWorld() : simulation_(std::make_shared<Simulation>()) {}

PhysicsWorld::~PhysicsWorld() = default;

namespace {
// The physics phase of the frame: the fixed steps the frame's time made due.
class PhysicsStep final : public FrameSystem {
 public:
  explicit PhysicsStep(PhysicsWorld& physics) : physics_(physics) {}
  void run(World& world) override { physics_.advance(world.frameSeconds()); }

 private:
  PhysicsWorld& physics_;
};
}  // namespace

void PhysicsWorld::attach(World& world) {
  world.addPhase(FramePhase::Physics, "physics", std::make_unique<PhysicsStep>(*this));
}

void PhysicsWorld::advance(double frameSeconds) {
  Simulation& sim = *simulation_;
  if (!(frameSeconds > 0)) return;
  sim.carry += frameSeconds;
  // A hair of tolerance: 60 frames of 1/60 s make exactly 50 steps, not 49
  // and a remainder that rounding left a hair short.
  constexpr double kTolerance = 1e-9;
  int run = 0;
  while (sim.carry + kTolerance >= kStepSeconds && run < kMaxStepsPerFrame) {
    sim.carry -= kStepSeconds;
    sim.step();
    ++run;
  }
  if (run == kMaxStepsPerFrame && sim.carry >= kStepSeconds) sim.carry = 0;
  if (sim.carry < 0) sim.carry = 0;
}

std::uint64_t PhysicsWorld::stepsRun() const { return simulation_->steps; }

std::size_t PhysicsWorld::bodyCount() const { return simulation_->bodies.size(); }

void PhysicsWorld::Simulation::step() {
  bool anyTakesPart = false;
  for (Rigidbody2D* b : bodies) {
    if (!takesPart(*b)) {
      if (b->body_ != nullptr && b->body_->IsEnabled()) b->body_->SetEnabled(false);
      continue;
    }
    anyTakesPart = true;
    const Vec3 at = b->gameObject().position();
    if (b->body_ == nullptr) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(at.x, at.y);
      def.fixedRotation = true;  // pushed at the centre only: nothing turns it
      def.allowSleep = false;    // a resting body must still feel gravity when it changes
      b->body_ = world.CreateBody(&def);
      b->placedAt_ = {at.x, at.y};
    } else {
      if (!b->body_->IsEnabled()) b->body_->SetEnabled(true);
      // Moved by code since the last step: the body follows.
      if (Vec2{at.x, at.y} != b->placedAt_) b->body_->SetTransform(b2Vec2(at.x, at.y), 0);
    }
    b2Body& body = *b->body_;
    if (body.GetMass() != b->mass && b->mass > 0) {
      b2MassData mass{};
      mass.mass = b->mass;
      body.SetMassData(&mass);
    }
    body.SetLinearDamping(std::max(0.0f, b->drag));
    body.SetGravityScale(b->gravityScale);
    if (b->pendingForce_ != Vec2{}) {
      body.ApplyForceToCenter(b2Vec2(b->pendingForce_.x, b->pendingForce_.y), true);
      b->pendingForce_ = {};
    }
  }
  ++steps;
  // Nothing to move: the library's step would still time itself, reading the
  // clock several times, fifty times a second for most of a session.
  if (!anyTakesPart) return;
  world.Step(static_cast<float>(kStepSeconds), kVelocityIterations, kPositionIterations);
  for (Rigidbody2D* b : bodies) {
    if (b->body_ == nullptr || !b->body_->IsEnabled()) continue;
    GameObject& o = b->gameObject();
    const b2Vec2 p = b->body_->GetPosition();
    o.setPosition({p.x, p.y, o.position().z});
    // Kept as the object reads it back, so a step can tell code's moves
    // from its own (the parent's transform rounds on the way).
    const Vec3 now = o.position();
    b->placedAt_ = {now.x, now.y};
  }
}

void PhysicsWorld::Simulation::remove(Rigidbody2D& body) {
  std::erase(bodies, &body);
  if (body.body_ != nullptr) world.DestroyBody(body.body_);
  body.body_ = nullptr;
}

}  // namespace eng
