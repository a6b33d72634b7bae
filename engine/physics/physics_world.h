#pragma once
// 2D physics for objects that carry a Rigidbody2D: a Box2D world stepped at
// a fixed rate that moves each body's object in the plane.
//
// Units are the game's world units (metres: the portrait screen is 10 units
// tall), seconds and kilograms. Gravity pulls 9.81 units/s^2 down the screen.
//
// Why a fixed step of 1/50 s: a body's path must not depend on the frame
// rate (coins pushed at 30 fps scatter as far as at 120 fps), and a force in
// continuous mode acts over exactly one step, so the same push always gives
// the same change of velocity, force / mass x 1/50 s. Frames carry the
// remainder over to the next frame; a stalled frame catches up at most
// kMaxStepsPerFrame steps and lets the rest of its time go.
//
// Box2D stays inside this library: nothing here names its types.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace eng {

class World;

class PhysicsWorld {
 public:
  static constexpr double kStepSeconds = 1.0 / 50;
  static constexpr int kMaxStepsPerFrame = 5;
  static constexpr float kGravity = -9.81f;  // units/s^2 along y

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // From now on `world` steps this physics once a frame, after the timed
  // work. The world must not run frames after this object has gone.
  void attach(World& world);
  // Runs the fixed steps that `frameSeconds` more of game time make due.
  void advance(double frameSeconds);

  std::uint64_t stepsRun() const;
  std::size_t bodyCount() const;

  // Box2D's world with the bodies; shared with the bodies so that a body
  // ending after this object still frees its part safely.
  struct Simulation;
  const std::shared_ptr<Simulation>& simulation() const { return simulation_; }

 private:
  std::shared_ptr<Simulation> simulation_;
};

}  // namespace eng
