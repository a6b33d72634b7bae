// 2D physics: a body in continuous-force mode, the fixed step that keeps
// its path the same at any frame rate, bodies declared in content, removal
// at run time, and bodies that outlive the physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;

// The tests put bodies on scene objects, pass time in frames of a chosen length and compare speeds
// and positions with values worked out by hand. Frame time is gathered into fixed steps, fifty to
// the second, so a frame may run no step, one or several. That is why many tests check stepsRun
// before or along with the motion. Forces wait for the next step, and the result is read back from
// the object's position.
constexpr double kStep = PhysicsWorld::kStepSeconds;

class Physics : public ::testing::Test {
 protected:
  Physics() {
    physics.attach(fx.world);
    // Lets scene files declare bodies that belong to this physics world. Bodies added from code do
    // without it, as the frame rate test shows.
    registerPhysicsComponents(fx.registry, physics);
  }
  // A body on a fresh object at `at`, weightless and without drag unless the test says.
  Rigidbody2D* body(Vec3 at = {}, float mass = 1, float gravityScale = 0, float drag = 0) {
    GameObject* o = fx.world.createObject("body");
    o->setPosition(at);
    auto* b = fx.world.addComponent<Rigidbody2D>(*o, physics);
    // Set after the component is added but before a frame runs, so the first step has to pick
    // these values up.
    b->mass = mass;
    b->gravityScale = gravityScale;
    b->drag = drag;
    return b;
  }
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i) fx.frame({}, dt);
  }

  EngineFixture fx;
  PhysicsWorld physics;  // after the fixture: its world's bodies end first
};

TEST_F(Physics, AForceActsOverOneStepThenEnds) {
  Rigidbody2D* b = body({1, 2, 7}, 0.5f);
  b->addForce({30, -10});
  b->addForce({10, 0});  // forces added before a step add up
  frames(1, 1.0 / 60);   // 1/60 s: not yet a step
  // 1/60 s is about 0.0167 s, less than the 0.02 s step. The second frame brings the total to
  // 0.0333 s, enough for one step with 0.0133 s left over.
  EXPECT_EQ(physics.stepsRun(), 0u);
  EXPECT_EQ(b->velocity(), (Vec2{0, 0}));
  frames(1, 1.0 / 60);
  ASSERT_EQ(physics.stepsRun(), 1u);
  // dv = F / m x step, and the body has moved one step at that speed.
  const Vec2 v = b->velocity();
  // 40 / 0.5 x 0.02 gives a speed of 1.6 along x, and one step at that new speed moves the body
  // from 1 to 1.032.
  EXPECT_NEAR(v.x, 40 / 0.5 * kStep, 1e-5);
  EXPECT_NEAR(v.y, -10 / 0.5 * kStep, 1e-5);
  const Vec3 p = b->gameObject().position();
  EXPECT_NEAR(p.x, 1 + v.x * kStep, 1e-5);
  EXPECT_NEAR(p.y, 2 + v.y * kStep, 1e-5);
  EXPECT_EQ(p.z, 7) << "the plane's depth is the object's own";
  // With no gravity and no drag, only a force still acting could change the speed during these
  // frames.
  frames(30, 1.0 / 60);
  EXPECT_NEAR(b->velocity().x, v.x, 1e-5) << "the force ended with its step: no further speed";
}

TEST_F(Physics, GravityAndDragTakeTheGamesUnits) {
  Rigidbody2D* falling = body({}, 2, 1, 0);
  Rigidbody2D* slowed = body({}, 1, 0, 2);
  slowed->addForce({100, 0});
  frames(60, 1.0 / 60);
  ASSERT_EQ(physics.stepsRun(), 50u) << "one second is fifty steps";
  EXPECT_NEAR(falling->velocity().y, PhysicsWorld::kGravity, 1e-3) << "9.81 units/s^2 whatever the mass";
  // At mass 1, a force of 100 over one 0.02 s step gives a starting speed of 2. The bounds below
  // are then 0.2 and 0.4, around the ideal 2 x e^-2 = 0.27.
  const float start = 100 * static_cast<float>(kStep);
  EXPECT_LT(slowed->velocity().x, start * 0.2f) << "drag 2 leaves about e^-2 of the speed after 1 s";
  EXPECT_GT(slowed->velocity().x, start * 0.1f);
}

TEST_F(Physics, ThePathIsTheSameAtAnyFrameRate) {
  struct Rate {
    int frames;
    double dt;
  };
  std::vector<Vec3> ends;
  // Each pair covers one second in total, with frames both longer and shorter than a step.
  for (const Rate r : {Rate{30, 1.0 / 30}, Rate{60, 1.0 / 60}, Rate{120, 1.0 / 120}, Rate{25, 1.0 / 25}}) {
    // A fresh fixture and physics world for each rate, so steps and leftover time start from zero.
    // The physics is declared second and so ends first.
    EngineFixture local;
    PhysicsWorld world;
    world.attach(local.world);
    GameObject* o = local.world.createObject("coin");
    auto* b = local.world.addComponent<Rigidbody2D>(*o, world);
    b->mass = 0.3f;
    b->drag = 2;
    b->addForce({60, 90});
    for (int i = 0; i < r.frames; ++i) local.frame({}, r.dt);
    // Many small frame lengths may add up to a hair under one second, and the fiftieth step must
    // run all the same.
    ASSERT_EQ(world.stepsRun(), 50u) << r.frames << " frames";
    ends.push_back(o->position());
  }
  for (const Vec3& e : ends) {
    EXPECT_FLOAT_EQ(e.x, ends[0].x);
    EXPECT_FLOAT_EQ(e.y, ends[0].y);
  }
}

TEST_F(Physics, AStalledFrameCatchesUpAFewStepsAndDropsTheRest) {
  body();
  // Three seconds would be 150 steps. The next frame is shorter than one step, so an extra step
  // there could come only from the stall.
  frames(1, 3.0);
  EXPECT_EQ(physics.stepsRun(), static_cast<std::uint64_t>(PhysicsWorld::kMaxStepsPerFrame));
  frames(1, 1.0 / 60);
  EXPECT_EQ(physics.stepsRun(), static_cast<std::uint64_t>(PhysicsWorld::kMaxStepsPerFrame))
      << "the stall's remainder is not carried into later frames";
}

TEST_F(Physics, TheBodyStartsWhereItsObjectIsAndFollowsCodeThatMovesIt) {
  Rigidbody2D* b = body({}, 1, 0, 0);
  GameObject& o = b->gameObject();
  // Put in place after being added, as a spawned coin is, with a scaled parent.
  GameObject* canvas = fx.world.createObject("canvas");
  // One world unit is 192 local units under this parent, so a step that wrote its result as a
  // local position would be far off.
  canvas->setLocalScale({1 / 192.0f, 1 / 192.0f, 1});
  canvas->setPosition({0, -1.5f, 0});
  o.setParent(canvas);
  o.setPosition({0.5f, 0.25f, 0});
  b->addForce({50, 0});
  frames(2, 1.0 / 60);
  // One step at mass 1: the speed is 50 x 0.02 = 1, and the distance 1 x 0.02 = 0.02.
  const float moved = static_cast<float>(50 * kStep * kStep);
  EXPECT_NEAR(o.position().x, 0.5f + moved, 1e-5);
  EXPECT_NEAR(o.position().y, 0.25f, 1e-5);
  o.setPosition({-2, 3, 0});  // a teleport by code between steps
  const std::uint64_t before = physics.stepsRun();
  frames(3, 1.0 / 60);
  // Counted and not assumed, because time left over from earlier frames also goes into these
  // steps. The teleport changes the place but keeps the speed of 1, so three steps end at -1.94.
  const auto steps = static_cast<float>(physics.stepsRun() - before);
  const float speed = static_cast<float>(50 * kStep);
  EXPECT_NEAR(o.position().x, -2 + speed * steps * static_cast<float>(kStep), 1e-4);
  EXPECT_NEAR(o.position().y, 3, 1e-5);
}

TEST_F(Physics, RemovedOrHiddenBodiesStopMovingTheirObject) {
  Rigidbody2D* removed = body();
  Rigidbody2D* hidden = body();
  removed->addForce({100, 0});
  hidden->addForce({100, 0});
  frames(3, 1.0 / 60);
  // The objects are fetched now, because the removed body can't be asked for its object after it
  // is destroyed.
  GameObject& a = removed->gameObject();
  GameObject& b = hidden->gameObject();
  ASSERT_GT(a.position().x, 0);

  // Destroys the component only. Its object lives on and is checked below.
  fx.world.destroy(removed);
  b.setActive(false);
  const Vec3 aAt = a.position(), bAt = b.position();
  frames(10, 1.0 / 60);
  EXPECT_EQ(a.getComponent<Rigidbody2D>(), nullptr);
  // The hidden body still counts, and only the destroyed one is gone.
  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_EQ(a.position(), aAt) << "the object stays where the last step left it";
  EXPECT_EQ(b.position(), bAt);

  // No new force is added, so any movement after this comes from the speed kept while hidden.
  b.setActive(true);
  frames(3, 1.0 / 60);
  EXPECT_GT(b.position().x, bAt.x) << "shown again, it goes on at its speed";
}

TEST_F(Physics, ContentDeclaresBodiesAndBadValuesAreReportedWithWhere) {
  // Coin is valid throughout. Bad has four faults: a zero mass, a negative drag, a field the body
  // doesn't have and text where a number belongs.
  ASSERT_TRUE(fx.addScene(0, R"([
    {"name": "Coin", "position": [1, 1], "components": [
      {"type": "Rigidbody2D", "mass": 0.25, "gravityScale": 0.5, "drag": 3}]},
    {"name": "Bad", "components": [
      {"type": "Rigidbody2D", "mass": 0, "drag": -1, "bounce": 1, "gravityScale": "lots"}]}
  ])", "bodies.json"));
  fx.world.loadSceneNow(0);
  const Rigidbody2D* coin = fx.world.find("Coin")->getComponent<Rigidbody2D>();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->mass, 0.25f);
  EXPECT_EQ(coin->gravityScale, 0.5f);
  EXPECT_EQ(coin->drag, 3.0f);

  const Rigidbody2D* bad = fx.world.find("Bad")->getComponent<Rigidbody2D>();
  ASSERT_NE(bad, nullptr) << "a bad value keeps its default, the body still works";
  EXPECT_EQ(bad->mass, 1.0f);
  EXPECT_EQ(bad->drag, 0.0f);
  const std::vector<std::string> lines = fx.errorLines();
  // One line for each fault and none for Coin. The count is checked first, then each field name
  // must share a line with the file and the object.
  ASSERT_EQ(lines.size(), 4u);
  for (const char* part : {"mass", "drag", "bounce", "gravityScale"}) {
    bool found = false;
    for (const std::string& line : lines)
      found = found || (line.find(part) != std::string::npos && line.find("bodies.json") != std::string::npos &&
                        line.find("Bad") != std::string::npos);
    EXPECT_TRUE(found) << part;
  }
  // Each frame is exactly one step long, so this is one second.
  frames(50, 1.0 / 50);
  // Half gravity against drag 3 for a second: v_end = g/2/3, fall = v_end (1 - (1 - e^-3) / 3).
  const double terminal = 9.81 * 0.5 / 3;
  // The final speed would be 1.635, so the fall is 1.635 x 0.683 = 1.117 and Coin ends near
  // -0.117. The margin allows for fixed steps in place of the smooth curve.
  EXPECT_NEAR(fx.world.find("Coin")->position().y, 1 - terminal * (1 - (1 - std::exp(-3.0)) / 3), 0.01);
}

TEST(PhysicsLifetime, BodiesMayOutliveThePhysicsWorld) {
  EngineFixture fx;
  // Held by pointer so that it can end before the fixture, the reverse of the order in the test
  // class.
  auto physics = std::make_unique<PhysicsWorld>();
  GameObject* o = fx.world.createObject("coin");
  fx.world.addComponent<Rigidbody2D>(*o, *physics)->addForce({1, 1});
  // This physics world is not attached, so the step is run by hand. The body has then really been
  // simulated before its world goes away.
  physics->advance(kStep);
  physics.reset();
  fx.world.destroy(o);
  fx.frame();  // frees the body after its world has gone: nothing dangles
  EXPECT_EQ(fx.world.find("coin"), nullptr);
}

}  // namespace
}  // namespace eng
