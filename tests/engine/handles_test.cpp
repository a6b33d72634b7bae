// Generation-checked handles and destruction: now, later, and of one component.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/image.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;

// Each test gets a fresh world, so a live count of 0 means that all the objects the test made have
// been freed.
class HandlesTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // before the fixture: the world's teardown still writes to it
  EngineFixture fx;
  World& world = fx.world;
};

// Both probes sit on a separate host, so they keep updating while the other object is destroyed.
// The killer is added first and updates first, which lets the watcher see the object in the same
// frame, marked but not yet freed.
TEST_F(HandlesTest, RefStaysUntilTheEndOfFrameSweepThenReadsEmpty) {
  GameObject* doomed = world.createObject("Doomed");
  Image* image = doomed->addComponent<Image>();
  const Ref<GameObject> ref = doomed;
  const Ref<Image> imageRef = image;

  bool seenByLaterUpdate = false;
  GameObject* host = world.createObject("Host");
  fx.addProbe(*host, "killer", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe&) { world.destroy(ref.get()); };
  });
  fx.addProbe(*host, "watcher", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe&) { seenByLaterUpdate = static_cast<bool>(ref) && ref->isDestroying(); };
  });

  fx.frame();
  EXPECT_TRUE(seenByLaterUpdate) << "a destroyed object stays readable until the sweep";
  EXPECT_TRUE(ref.empty());
  EXPECT_TRUE(imageRef.empty());
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(world.find("Doomed"), nullptr);
}

// Between frames destroy() just marks the object. The sweep that frees it belongs to the end of a
// frame, so the Ref holds until one has run.
TEST_F(HandlesTest, DestroyBetweenFramesTakesEffectAtTheEndOfTheNextFrame) {
  GameObject* o = world.createObject("O");
  const Ref<GameObject> ref = o;
  world.destroy(o);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(ref->isDestroying());
  fx.frame();
  EXPECT_FALSE(ref);
}

TEST_F(HandlesTest, ReusedSlotDoesNotReviveOldRefs) {
  GameObject* first = world.createObject("First");
  const Ref<GameObject> old = first;
  // Copied out now, because first points to a freed object once the frame below has run.
  const Handle oldHandle = first->handle();
  world.destroy(first);
  fx.frame();

  GameObject* second = world.createObject("Second");
  // Has to hold for the rest to mean anything: with a different index, the old Ref would read
  // empty without the generation being compared.
  ASSERT_EQ(second->handle().index, oldHandle.index) << "the freed slot is taken again";
  EXPECT_NE(second->handle().generation, oldHandle.generation);
  EXPECT_TRUE(old.empty());
  const Ref<GameObject> fresh = second;
  EXPECT_EQ(fresh.get(), second);
  EXPECT_FALSE(old == fresh);
}

// Destroying the root must reach two levels down and take the components along, while nothing
// disappears before the sweep. The final live count shows that the objects are freed, not merely
// detached.
TEST_F(HandlesTest, DestroyingAParentEmptiesRefsToItsWholeSubtree) {
  GameObject* root = world.createObject("Root");
  GameObject* child = world.createObject("Child", root);
  GameObject* grandchild = world.createObject("Grandchild", child);
  const Ref<GameObject> childRef = child, grandRef = grandchild;
  const Ref<Image> imageRef = grandchild->addComponent<Image>();
  const Ref<Probe> probe = fx.addProbe(*grandchild, "deep");

  world.destroy(root);
  EXPECT_TRUE(grandRef) << "below a destroyed object everything stays until the sweep";
  fx.frame();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandRef);
  EXPECT_FALSE(imageRef);
  EXPECT_FALSE(probe);
  EXPECT_EQ(world.objects().liveCount(), 0u);
}

TEST_F(HandlesTest, DelayedDestructionHappensOnTheFirstFrameAtWhichTheDelayHasPassed) {
  struct Case {
    double delay;
    int framesBefore;  // frames run before destroy() is called
    int expectedFrames;  // the frame (counted from the call) whose end frees it
  };
  // A frame lasts 1/60 s. A delay of 0.02 s is longer than one frame but shorter than two, so it
  // ends on frame 2; 0.3 s is exactly 18 frames. The rows with 10000 or 54321 frames before the
  // call repeat such exact multiples late in a run, where rounding in a summed clock could shift
  // the result by a frame: 2.3 s must still be 138.
  const Case cases[] = {
      {0, 0, 1},     {1.0 / 60, 0, 1}, {0.001, 0, 1},  {0.02, 0, 2},    {0.3, 0, 18},    {0.5, 0, 30},
      {1, 0, 60},    {1.2, 0, 72},     {1, 10000, 60}, {2.3, 10000, 138}, {5, 54321, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "delay " << c.delay << " after " << c.framesBefore << " frames");
    // A new world per case, so framesBefore is the full age of its clock at the call.
    EngineFixture local;
    local.frames(c.framesBefore);
    GameObject* o = local.world.createObject("Popup");
    const Ref<GameObject> ref = o;
    local.world.destroy(o, c.delay);
    EXPECT_EQ(o->isDestroying(), c.delay <= 0) << "a delayed destruction is not yet under way";
    // With one expected frame this runs none, and the check below then sees the object right after
    // destroy().
    local.frames(c.expectedFrames - 1);
    EXPECT_TRUE(ref) << "still there one frame before";
    local.frame();
    EXPECT_FALSE(ref) << "gone at the end of the frame at which the delay has passed";
  }
}

// The call comes in the update of frame 3, and one second is 60 frames, so the object goes at the
// end of frame 63. It must therefore survive the first 62.
TEST_F(HandlesTest, DelayedDestructionCalledDuringAnUpdateCountsFromThatFrame) {
  GameObject* o = world.createObject("O");
  const Ref<GameObject> ref = o;
  int frame = 0;
  fx.addProbe(*o, "self", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      // The counter matches once, so later updates do not ask for the destruction again.
      if (++frame == 3) self.world().destroy(&self.gameObject(), 1);
    };
  });
  fx.frames(3 + 59);
  EXPECT_TRUE(ref);
  fx.frame();
  EXPECT_FALSE(ref);
}

// The half-second request frees the object on frame 30. The two-second one falls due on frame 120,
// and the 130 frames run in all pass that point with the object already gone.
TEST_F(HandlesTest, EarlierOfTwoDestructionsWins) {
  GameObject* o = world.createObject("O");
  const Ref<GameObject> ref = o;
  world.destroy(o, 2);
  world.destroy(o, 0.5);
  fx.frames(30);
  EXPECT_FALSE(ref);
  fx.frames(100);  // the later entry finds nothing to free
  EXPECT_EQ(world.objects().liveCount(), 0u);
}

// A component marked by destroy() is hidden from lookup and gets no further update, but its
// onDisable and onDestroy still run in the next frame. The object itself stays, with an empty
// component list.
TEST_F(HandlesTest, DestroyingOneComponentLeavesTheObject) {
  GameObject* o = world.createObject("O");
  Image* image = o->addComponent<Image>();
  Probe* probe = fx.addProbe(*o, "p", &journal);
  const Ref<Image> imageRef = image;
  const Ref<Probe> probeRef = probe;
  fx.frame();
  // Drops the entries of the first frame, so that the comparison below holds just what follows
  // destroy().
  journal.clear();

  world.destroy(probe);
  EXPECT_EQ(o->getComponent<Probe>(), nullptr) << "a component being destroyed is not looked up";
  world.destroy(image);
  fx.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.onDisable", "p.onDestroy"})) << "no update after destroy()";
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(imageRef);
  EXPECT_EQ(world.find("O"), o);
  EXPECT_TRUE(o->components().empty());
}

TEST_F(HandlesTest, DestroyTwiceAndDestroyNullAreHarmless) {
  GameObject* o = world.createObject("O");
  world.destroy(o);
  world.destroy(o);
  // A delayed request on an object already marked. The object is freed on the first frame; the 70
  // frames below also pass the 60 of this delay, when there is nothing left to free.
  world.destroy(o, 1);
  world.destroy(nullptr);
  fx.frames(70);
  EXPECT_EQ(world.objects().liveCount(), 0u);
}

// A Ref converts step by step from Probe to Behaviour to Component and still yields the same
// object. Refs made separately are equal when they refer to the same object.
TEST_F(HandlesTest, RefConvertsToABaseAndComparesByObject) {
  GameObject* o = world.createObject("O");
  Probe* probe = fx.addProbe(*o, "p");
  const Ref<Probe> derived = probe;
  const Ref<Behaviour> base = derived;
  const Ref<Component> component = base;
  EXPECT_EQ(base.get(), probe);
  EXPECT_EQ(component.get(), probe);
  EXPECT_TRUE(Ref<Probe>(probe) == derived);
  Ref<Probe> cleared = derived;
  cleared.reset();
  EXPECT_TRUE(cleared.empty());
  EXPECT_EQ(Ref<Image>(), nullptr);
}

TEST(HandlesOutliveTheWorld, RefReadsEmptyAfterItsWorldIsGone) {
  // Class-wide records (a service's instance) outlive the world that made them.
  static Ref<GameObject> kept;
  {
    auto fx = std::make_unique<EngineFixture>();
    kept = fx->world.createObject("Service");
    ASSERT_TRUE(kept);
  }
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(kept.get(), nullptr);
  // A new world whose table sits at the same place does not revive it either.
  EngineFixture next;
  // Puts an object into the new world's table, so that the old Ref has something it could wrongly
  // match.
  next.world.createObject("Other");
  EXPECT_TRUE(kept.empty());
}

}  // namespace
}  // namespace eng
