// Scene objects: the tree, names and paths, active flags and transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;

// The tests build small object trees in a fresh fixture world, change them through the setters and
// compare what the getters then give. No frame is run here, so a change on a parent must show in
// its children at once. Links and paths are compared exactly, while computed positions, angles and
// world scales are compared within kTol, because they pass through float rotations and divisions.
// Several tests go from local values to world values and back, so that getter and setter are held
// to the same rule.
constexpr float kTol = 1e-4f;

// Checks each axis on its own, so a failure names the axis. The checks don't stop the test, and
// the caller's later ones still run.
void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

class ObjectsTest : public ::testing::Test {
 protected:
  EngineFixture fx;
  // Refers into fx, so fx must stay declared above it: members are built in declaration order.
  World& world = fx.world;
};

TEST_F(ObjectsTest, ChildrenAreOrderedAndReachedByIndex) {
  GameObject* root = world.createObject("Root");
  GameObject* a = world.createObject("A", root);
  GameObject* b = world.createObject("B", root);
  GameObject* c = world.createObject("C", root);
  // Stops the test here if the count is wrong, since the index checks below rely on it.
  ASSERT_EQ(root->childCount(), 3u);
  EXPECT_EQ(root->child(0), a);
  EXPECT_EQ(root->child(1), b);
  EXPECT_EQ(root->child(2), c);
  // One past the last child gives null, so callers may probe by index.
  EXPECT_EQ(root->child(3), nullptr);
  EXPECT_EQ(b->parent(), root);
  EXPECT_EQ(c->path(), "Root/C");

  // Moving a child to another parent appends it there and closes the gap here.
  a->setParent(c);
  // With A gone, B moves from index 1 to 0 and C from 2 to 1. C is both the sibling left behind
  // and the new parent.
  EXPECT_EQ(root->child(0), b);
  EXPECT_EQ(root->child(1), c);
  EXPECT_EQ(c->child(0), a);
  EXPECT_EQ(a->path(), "Root/C/A");
}

TEST_F(ObjectsTest, PathsWalkNamesFromTheSceneRootsAndFromAnObject) {
  GameObject* canvas = world.createObject("Canvas");
  GameObject* safe = world.createObject("SafeArea", canvas);
  GameObject* text = world.createObject("Text", safe);
  GameObject* other = world.createObject("Other");
  world.createObject("Text", other);  // same leaf name under another root

  struct Case {
    const char* path;
    GameObject* expected;
  };
  // A path must name each level from a root down. "Canvas/Text" finds nothing although a Text sits
  // one level deeper and another under a different root, and a path that goes on past a leaf finds
  // nothing either.
  const Case cases[] = {
      {"Canvas", canvas},
      {"Canvas/SafeArea", safe},
      {"Canvas/SafeArea/Text", text},
      {"Canvas/Text", nullptr},
      {"SafeArea", nullptr},  // not a root
      {"Canvas/SafeArea/Text/More", nullptr},
      {"Nope", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(world.find(c.path), c.expected) << c.path;

  // From an object, the path starts at its children and leaves out its own name.
  EXPECT_EQ(canvas->find("SafeArea/Text"), text);
  // An empty path means the object itself here, whereas the world's find gives null for it.
  EXPECT_EQ(canvas->find(""), canvas);
  EXPECT_EQ(safe->find("Text"), text);
  EXPECT_EQ(canvas->find("Text"), nullptr);
}

TEST_F(ObjectsTest, TwoRootsWithOneNameAreBothSearched) {
  world.createObject("Panel");
  GameObject* second = world.createObject("Panel");
  GameObject* button = world.createObject("Button", second);
  // The first Panel has no children, so a search that settled on the first matching root would
  // return null.
  EXPECT_EQ(world.find("Panel/Button"), button);
}

TEST_F(ObjectsTest, PersistentRootsAreFoundAfterSceneRoots) {
  GameObject* service = world.createObject("Services");
  GameObject* music = world.createObject("Music", service);
  // Only the root is marked, and the check on Music shows that the mark covers what is below it.
  world.dontDestroyOnLoad(service);
  EXPECT_TRUE(music->isPersistent());
  EXPECT_EQ(world.find("Services/Music"), music);
}

TEST_F(ObjectsTest, ActiveInHierarchyNeedsEveryAncestorActive) {
  GameObject* root = world.createObject("Root");
  GameObject* mid = world.createObject("Mid", root);
  GameObject* leaf = world.createObject("Leaf", mid);

  root->setActive(false);
  // The own flag and the effective state are separate: turning Root off leaves Mid's own flag on
  // but makes it inactive in the hierarchy.
  EXPECT_FALSE(root->activeSelf());
  EXPECT_TRUE(mid->activeSelf());
  EXPECT_FALSE(mid->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());

  // Leaf is turned off while Root is already off. When Root comes back, Leaf must stay off, so a
  // parent's change may not overwrite a child's own flag.
  leaf->setActive(false);
  root->setActive(true);
  EXPECT_TRUE(mid->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_FALSE(leaf->activeSelf());

  leaf->setActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());

  // A null parent makes it a root, and the last argument creates it inactive.
  GameObject* hidden = world.createObject("Hidden", nullptr, false);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(ObjectsTest, WorldPositionFoldsInParentsPositionRotationAndScale) {
  struct Case {
    const char* name;
    Vec3 parentPosition;
    float parentAngle;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 expectedWorld;
  };
  // Scale comes first, then rotation, then translation. For "rotated and scaled", (1, 0) doubles
  // to (2, 0), turns 90 degrees counterclockwise to (0, 2) and moves by 10 to (10, 2).
  const Case cases[] = {
      {"translated", {10, 5, 1}, 0, {1, 1, 1}, {1, 2, 3}, {11, 7, 4}},
      {"rotated 90", {10, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {10, 1, 0}},
      {"rotated 180", {0, 0, 0}, 180, {1, 1, 1}, {1, 2, 0}, {-1, -2, 0}},
      {"rotated -90", {0, 0, 0}, -90, {1, 1, 1}, {1, 0, 0}, {0, -1, 0}},
      {"scaled", {1, 1, 0}, 0, {2, 3, 1}, {1, 1, 0}, {3, 4, 0}},
      {"rotated and scaled", {10, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, {10, 2, 0}},
      {"ui canvas", {0, 0, 0}, 0, {1 / 192.0f, 1 / 192.0f, 1}, {192, -384, 0}, {1, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = world.createObject("P");
    parent->setLocalPosition(c.parentPosition);
    parent->setLocalAngle(c.parentAngle);
    parent->setLocalScale(c.parentScale);
    GameObject* child = world.createObject("C", parent);
    child->setLocalPosition(c.childLocal);
    expectNear(child->position(), c.expectedWorld);

    // setPosition is the inverse: the same world point gives the same local one.
    child->setLocalPosition({});
    // The local position was cleared first, so the value left from the forward check can't make
    // this one pass.
    child->setPosition(c.expectedWorld);
    expectNear(child->localPosition(), c.childLocal);
  }
}

TEST_F(ObjectsTest, WorldPositionComposesLikeNestedDrawTransforms) {
  // Non-uniform scale above a rotated object: the point is rotated first, in
  // the middle object's frame, and only then stretched by the top one, which
  // is how the renderer nests translate/rotate/scale.
  GameObject* top = world.createObject("Top");
  top->setLocalScale({2, 1, 1});
  GameObject* mid = world.createObject("Mid", top);
  mid->setLocalAngle(90);
  GameObject* leaf = world.createObject("Leaf", mid);
  leaf->setLocalPosition({1, 0, 0});
  // (1, 0) turns to (0, 1), which a stretch along x leaves alone. Applying the combined scale
  // before the turn would give (0, 2) instead.
  expectNear(leaf->position(), {0, 1, 0});

  // The inverse undoes the levels from the top down: (4, 3) halves in x to (2, 3), then turns back
  // by 90 degrees to the local point (3, -2).
  leaf->setPosition({4, 3, 0});
  expectNear(leaf->position(), {4, 3, 0});
}

TEST_F(ObjectsTest, LocalScaleIsOwnAndLossyScaleMultipliesAncestors) {
  GameObject* parent = world.createObject("P");
  parent->setLocalScale({2, 3, 1});
  GameObject* child = world.createObject("C", parent);
  child->setLocalScale({0.5f, 2, 1});
  EXPECT_EQ(child->localScale(), (Vec3{0.5f, 2, 1}));
  // Multiplied axis by axis: 2 x 0.5 = 1 and 3 x 2 = 6.
  expectNear(child->lossyScale(), {1, 6, 1});
}

TEST_F(ObjectsTest, AngleReadsBackInZeroTo360) {
  struct Case {
    float set;
    float expected;
  };
  // Whole turns are added or taken away until the angle is in range: -450 + 720 = 270 and -725 +
  // 1080 = 355. The smallest case must keep its value and not snap to zero.
  const Case cases[] = {
      {0, 0},       {45, 45},     {359.5f, 359.5f}, {360, 0},     {361, 1},     {720, 0},
      {725, 5},     {-1, 359},    {-90, 270},       {-360, 0},    {-450, 270},  {-725, 355},
      {1e-3f, 1e-3f},
  };
  GameObject* o = world.createObject("O");
  for (const Case& c : cases) {
    o->setLocalAngle(c.set);
    EXPECT_NEAR(o->localAngle(), c.expected, kTol) << c.set;
    // The bounds are checked exactly, because the near check would accept a slightly negative
    // angle where 0 is expected.
    EXPECT_GE(o->localAngle(), 0.0f) << c.set;
    EXPECT_LT(o->localAngle(), 360.0f) << c.set;
  }
}

TEST_F(ObjectsTest, AngleJustBelowAFullTurnNeverReadsAs360) {
  // A tiny negative angle wraps to 359.999999..., which a float rounds up to 360.
  GameObject* o = world.createObject("O");
  for (const double tiny : {-1e-6, -1e-9, -1e-12}) {
    o->setLocalAngle(static_cast<float>(tiny));
    EXPECT_LT(o->localAngle(), 360.0f) << tiny;
    EXPECT_LT(o->angle(), 360.0f) << tiny;
    // Starts again from zero so that the same tiny angle also goes through rotate, which adds to
    // the stored value instead of replacing it.
    o->setLocalAngle(0);
    o->rotate(static_cast<float>(tiny));
    EXPECT_LT(o->localAngle(), 360.0f) << tiny;
  }
  // Both local angles are in range, but their sum lies so close to 360 that a float can round it
  // up. The world angle therefore needs the same care after the addition.
  GameObject* parent = world.createObject("P");
  parent->setLocalAngle(180);
  GameObject* child = world.createObject("C", parent);
  child->setLocalAngle(180 - 1e-5f);
  EXPECT_LT(child->angle(), 360.0f);
  EXPECT_GE(child->angle(), 0.0f);
}

TEST_F(ObjectsTest, RotateTurnsAboutZAndWraps) {
  GameObject* o = world.createObject("O");
  o->rotate(30);
  o->rotate(30);
  EXPECT_NEAR(o->localAngle(), 60, kTol);
  // 60 - 100 = -40, which reads as 320. Adding 400 then gives 720, two whole turns, so 0.
  o->rotate(-100);
  EXPECT_NEAR(o->localAngle(), 320, kTol);
  o->rotate(400);
  EXPECT_NEAR(o->localAngle(), 0, kTol);

  // Many small steps, as a swinging arrow makes them, stay in range and exact.
  o->setLocalAngle(0);
  for (int i = 0; i < 36001; ++i) o->rotate(-0.75f);
  EXPECT_NEAR(o->localAngle(), 359.25f, kTol);  // -27000.75 is 76 turns short of 359.25
}

TEST_F(ObjectsTest, WorldAngleAddsParentAngles) {
  GameObject* parent = world.createObject("P");
  parent->setLocalAngle(300);
  GameObject* child = world.createObject("C", parent);
  child->setLocalAngle(100);
  // 300 + 100 = 400, which reads as 40.
  EXPECT_NEAR(child->angle(), 40, kTol);
  // Setting the world angle solves for the local one: 10 - 300 = -290, which reads as 70.
  child->setAngle(10);
  EXPECT_NEAR(child->localAngle(), 70, kTol);
  EXPECT_NEAR(child->angle(), 10, kTol);
}

TEST_F(ObjectsTest, SetParentKeepsWorldPositionAngleAndScale) {
  GameObject* from = world.createObject("From");
  from->setLocalPosition({3, -2, 0});
  from->setLocalAngle(30);
  from->setLocalScale({2, 2, 1});
  GameObject* moved = world.createObject("Moved", from);
  moved->setLocalPosition({1, 1, 0});
  moved->setLocalAngle(15);

  GameObject* to = world.createObject("To");
  to->setLocalPosition({-5, 4, 0});
  to->setLocalAngle(-60);
  // Both parents scale x and y alike. Under a rotated parent with unequal scales the result could
  // be a shear, which one angle and one scale per axis can't hold.
  to->setLocalScale({0.5f, 0.5f, 1});

  // Taken before the move as the reference for both moves below. The world angle is 30 + 15 = 45,
  // so under To, turned by -60, the local angle has to become 105.
  const Vec3 worldBefore = moved->position();
  const float angleBefore = moved->angle();
  const Vec3 scaleBefore = moved->lossyScale();

  moved->setParent(to);
  EXPECT_EQ(moved->parent(), to);
  expectNear(moved->position(), worldBefore);
  EXPECT_NEAR(moved->angle(), angleBefore, kTol);
  expectNear(moved->lossyScale(), scaleBefore);

  moved->setParent(nullptr);  // to the roots
  EXPECT_EQ(moved->parent(), nullptr);
  expectNear(moved->position(), worldBefore);
  // A root has no parent to fold in, so its local position equals its world position.
  expectNear(moved->localPosition(), worldBefore);
  EXPECT_EQ(world.find("Moved"), moved);

  // Without keeping: the local values stay, so the world position changes.
  moved->setLocalPosition({1, 0, 0});
  moved->setParent(to, false);
  expectNear(moved->localPosition(), {1, 0, 0});
}

TEST_F(ObjectsTest, SetParentRefusesCycles) {
  GameObject* a = world.createObject("A");
  GameObject* b = world.createObject("B", a);
  GameObject* c = world.createObject("C", b);
  a->setParent(c);
  // A refused move leaves the tree as it was: A is still a root and the chain below it is intact.
  // Accepting it would close a loop, and walks up the parents would never end.
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(c->path(), "A/B/C");
  // An object as its own parent is the shortest cycle and is refused too.
  a->setParent(a);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(ObjectsTest, ComponentsAreFoundByTypeOnTheObjectAndBelow) {
  GameObject* root = world.createObject("Root");
  GameObject* child = world.createObject("Child", root);
  Image* image = child->addComponent<Image>();
  // The plain lookup sees the object's own components only, and the InChildren form is needed to
  // reach the image below.
  EXPECT_EQ(root->getComponent<Image>(), nullptr);
  EXPECT_EQ(root->getComponentInChildren<Image>(), image);
  EXPECT_EQ(child->getComponent<Image>(), image);
  // Compares addresses, so the component must refer to this very object.
  EXPECT_EQ(&image->gameObject(), child);
}

}  // namespace
}  // namespace eng
