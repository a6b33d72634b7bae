// Behaviour hooks, editing the scene during the walk, and the live instance by type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;
using Journal = std::vector<std::string>;

// The prefix is taken by value, so the caller's string stays as it was: numbered("New", 0) gives
// "New0".
std::string numbered(std::string prefix, int i) {
  prefix += std::to_string(i);
  return prefix;
}

// GoogleTest builds a new object of this class for each test, so worlds and journals are not
// shared between tests. Probes write lines such as "p.awake" to the journal. A test acts, calls
// take(), and compares the result, so an expectation covers just the hooks since the previous
// take().
class BehaviourTest : public ::testing::Test {
 protected:
  Journal journal;  // before the fixture: the world's teardown still writes to it
  EngineFixture fx;
  // A reference into fx, so it has to be declared after fx to bind to a world that already exists.
  World& world = fx.world;

  // A probe added the way game code adds one: awake/onEnable run inside the call.
  Probe* addLive(GameObject& o, std::string label) {
    // On an active object awake and onEnable have run by the time the label and journal are set
    // below, so they would not be recorded under this label. The tests here call it on inactive
    // objects, whose hooks come later.
    Probe* p = o.addComponent<Probe>();
    p->label = std::move(label);
    p->journal = &journal;
    return p;
  }
  // Hands over the recorded lines and leaves the journal empty, so a hook is never counted in two
  // expectations.
  Journal take() { return std::exchange(journal, {}); }
};

TEST_F(BehaviourTest, ActiveBehaviourWakesAtOnceThenStartsBeforeItsFirstUpdate) {
  GameObject* o = world.createObject("O");
  // Unlike addLive, the fixture's addProbe has the label and journal in place before the hooks
  // run, so awake and onEnable are already recorded when it returns.
  fx.addProbe(*o, "p", &journal);
  EXPECT_EQ(take(), (Journal{"p.awake", "p.onEnable"}));
  // start waits for the first frame and comes ahead of update; the second frame below shows that
  // it is not repeated.
  fx.frame();
  EXPECT_EQ(take(), (Journal{"p.start", "p.update"}));
  fx.frame();
  EXPECT_EQ(take(), (Journal{"p.update"}));
}

// Counts its hooks in its own members, because addComponent gives the caller no moment to attach a
// journal before awake and onEnable run.
class Woken final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Woken"; }
  void awake() override { ++awakes; }
  void onEnable() override { ++enables; }
  int awakes = 0;
  int enables = 0;
};

TEST_F(BehaviourTest, AddComponentRunsAwakeAndOnEnableBeforeItReturns) {
  GameObject* other = world.createObject("Other");
  const Woken* woken = other->addComponent<Woken>();
  // No frame runs between the call and this check, so a count of 1 can only come from inside
  // addComponent.
  EXPECT_EQ(woken->awakes, 1);
  EXPECT_EQ(woken->enables, 1);

  // Inside a build (what the content loader does) nothing fires until the tree is activated.
  GameObject* o = world.createObject("O");
  {
    World::BuildScope scope(world);  // nothing fires inside a build
    Probe* p = o->addComponent<Probe>();
    // There is still time to attach the journal here, as the hooks wait for activateTree. The
    // label is left alone, which is why the lines below begin with the default "probe".
    p->journal = &journal;
  }
  // Checked after the scope has closed: leaving the build wakes nothing by itself.
  EXPECT_TRUE(journal.empty());
  world.activateTree(*o);
  EXPECT_EQ(take(), (Journal{"probe.awake", "probe.onEnable"}));
  world.activateTree(*o);
  EXPECT_TRUE(take().empty()) << "activating again sends nothing twice";
}

TEST_F(BehaviourTest, HookSequenceOverALifetimeTable) {
  // Each step acts on one object and lists the hooks that must follow.
  GameObject* parent = world.createObject("Parent");
  // The object's own active flag is off while its parent's is on. The steps below switch the two
  // separately, and hooks follow the combined state.
  GameObject* o = world.createObject("O", parent, false);
  // Filled in by the first step. The later lambdas capture it by reference, so that step has to
  // stay ahead of the ones that enable and disable the probe.
  Probe* p = nullptr;
  struct Step {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  // The steps build on each other and can't be reordered. For example, the object is hidden
  // through its parent and then by its own flag, so showing the parent again sends nothing, and
  // onEnable comes only when its own flag is set too. Destroying sends nothing at once: onDisable
  // and onDestroy follow in the next frame's sweep.
  const Step steps[] = {
      {"added to an inactive object", [&] { p = addLive(*o, "p"); }, {}},
      {"frames while hidden", [&] { fx.frames(3); }, {}},
      {"first shown", [&] { o->setActive(true); }, {"p.awake", "p.onEnable"}},
      {"next frame", [&] { fx.frame(); }, {"p.start", "p.update"}},
      {"hidden through its parent", [&] { parent->setActive(false); }, {"p.onDisable"}},
      {"frames while the parent is hidden", [&] { fx.frames(2); }, {}},
      {"hidden itself too", [&] { o->setActive(false); }, {}},
      {"parent shown, object still hidden", [&] { parent->setActive(true); }, {}},
      {"shown again", [&] { o->setActive(true); }, {"p.onEnable"}},
      {"frame after showing: no second start", [&] { fx.frame(); }, {"p.update"}},
      {"disabled", [&] { p->setEnabled(false); }, {"p.onDisable"}},
      {"frame while disabled", [&] { fx.frame(); }, {}},
      {"enabled", [&] { p->setEnabled(true); }, {"p.onEnable"}},
      {"destroyed", [&] { world.destroy(o); }, {}},
      {"the sweep", [&] { fx.frame(); }, {"p.onDisable", "p.onDestroy"}},
      {"frames after", [&] { fx.frames(2); }, {}},
  };
  for (const Step& s : steps) {
    // The journal is emptied after each step, so a stray or late hook fails under the name of the
    // step that caused it.
    s.act();
    EXPECT_EQ(take(), s.expected) << s.what;
  }
}

TEST_F(BehaviourTest, BehaviourDisabledBeforeItWokeStartsOnlyWhenEnabled) {
  GameObject* o = world.createObject("O");
  // The setup lambda runs before awake, so the probe is already disabled when it wakes and
  // onEnable is held back.
  Probe* p = fx.addProbe(*o, "p", &journal, [](Probe& probe) { probe.setEnabled(false); });
  EXPECT_EQ(take(), (Journal{"p.awake"})) << "awake comes with the object, enabled or not";
  fx.frames(2);
  EXPECT_TRUE(take().empty());
  p->setEnabled(true);
  // The journal is not read between enabling and the frame, so the expectation also fixes the
  // order: onEnable, then the delayed start, then the first update.
  fx.frame();
  EXPECT_EQ(take(), (Journal{"p.onEnable", "p.start", "p.update"}));
}

TEST_F(BehaviourTest, NeverWokenBehaviourGetsNoDestroyHooks) {
  GameObject* o = world.createObject("O", nullptr, false);
  addLive(*o, "p");
  // The probe never had awake, so there is nothing for onDisable or onDestroy to balance, and the
  // sweep sends neither.
  world.destroy(o);
  fx.frame();
  EXPECT_TRUE(take().empty());
}

TEST_F(BehaviourTest, ChildrenWakeInTreeOrderWhenTheirRootIsShown) {
  GameObject* root = world.createObject("Root", nullptr, false);
  GameObject* a = world.createObject("A", root);
  GameObject* b = world.createObject("B", a);
  // Hidden by its own flag, so showing the root does not reach it and no "hidden" line may appear
  // in either list below.
  GameObject* hidden = world.createObject("Hidden", root, false);
  addLive(*root, "root");
  addLive(*a, "a");
  addLive(*b, "b");
  addLive(*hidden, "hidden");
  root->setActive(true);
  // Waking goes object by object, parent before child, with awake and onEnable as a pair. The
  // frame below works in passes instead: all three starts come before the first update.
  EXPECT_EQ(take(), (Journal{"root.awake", "root.onEnable", "a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
  fx.frame();
  EXPECT_EQ(take(), (Journal{"root.start", "a.start", "b.start", "root.update", "a.update", "b.update"}));
}

// --- editing the scene while it is walked -----------------------------------

TEST_F(BehaviourTest, BehavioursCreatedDuringTheUpdateWalkJoinTheNextFrame) {
  GameObject* spawner = world.createObject("Spawner");
  int frame = 0;
  fx.addProbe(*spawner, "spawner", &journal, [&](Probe& p) {
    p.onUpdate = [&](Probe&) {
      // Spawning waits for the second frame, when the spawner's own start is already out of the
      // journal.
      if (++frame != 2) return;
      // Enough new behaviours to move the engine's lists in memory.
      for (int i = 0; i < 300; ++i) {
        GameObject* o = world.createObject(numbered("New", i));
        // Just the first of the 300 probes gets the journal; the other 299 stay silent, which
        // keeps the expected lists short.
        fx.addProbe(*o, "new", i == 0 ? &journal : nullptr);
      }
    };
  });
  fx.frame();
  take();
  fx.frame();
  // The new probe wakes inside the spawner's update, yet gets neither start nor update in this
  // walk. Its start opens the next frame, ahead of the spawner's update.
  EXPECT_EQ(take(), (Journal{"spawner.update", "new.awake", "new.onEnable"}));
  fx.frame();
  EXPECT_EQ(take(), (Journal{"new.start", "spawner.update", "new.update"}));
}

TEST_F(BehaviourTest, ObjectDestroyedDuringTheWalkGetsNoMoreHooksThatFrame) {
  GameObject* first = world.createObject("First");
  GameObject* victim = world.createObject("Victim");
  GameObject* victimChild = world.createObject("Child", victim);
  bool kill = false;
  // A Ref turns null once its object is gone, so it can tell a victim that is merely marked for
  // destruction from one that has been swept.
  Ref<GameObject> victimRef = victim;
  fx.addProbe(*first, "killer", &journal, [&](Probe& p) {
    p.onUpdate = [&](Probe&) {
      if (!kill) return;
      world.destroy(victimRef.get());
      // Tested right after destroy: the object has to stay readable until the sweep at the end of
      // the frame.
      journal.push_back(victimRef ? "victim still readable" : "victim gone");
    };
  });
  fx.addProbe(*victim, "victim", &journal);
  fx.addProbe(*victimChild, "child", &journal);
  fx.frame();
  take();

  kill = true;
  fx.frame();
  const Journal j = take();
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[0], "killer.update");
  EXPECT_EQ(j[1], "victim still readable");
  // Both objects come after the killer in the walk, so their updates would have followed the
  // destroy call. The child is covered because destroying a parent takes its children along.
  for (const char* hook : {"victim.update", "child.update"})
    EXPECT_EQ(std::count(j.begin(), j.end(), hook), 0) << hook;
  // The teardown hooks belong to the same frame as the destroy call. They are counted, not
  // compared in sequence, so the order between parent and child is left open.
  for (const char* hook : {"victim.onDisable", "victim.onDestroy", "child.onDisable", "child.onDestroy"})
    EXPECT_EQ(std::count(j.begin(), j.end(), hook), 1) << hook;
  EXPECT_FALSE(victimRef);
}

TEST_F(BehaviourTest, SelfDestructionInUpdateKeepsTheObjectUsableForTheRestOfTheCall) {
  GameObject* o = world.createObject("O");
  // Gives the update hook a second component to look up after the object has been marked for
  // destruction.
  o->addComponent<Image>();
  bool stillUsable = false;
  fx.addProbe(*o, "self", &journal, [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      self.world().destroy(&self.gameObject());
      // Runs after destroy, still inside the same hook, and needs the object, its name and its
      // other components intact.
      stillUsable = self.gameObject().name() == "O" && self.gameObject().getComponent<Image>() != nullptr;
    };
  });
  fx.addProbe(*o, "sibling", &journal);
  fx.frame();
  EXPECT_TRUE(stillUsable);
  const Journal j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "sibling.update"), 0) << "a sibling later in the walk is skipped";
  EXPECT_EQ(world.find("O"), nullptr);
}

TEST_F(BehaviourTest, HiddenDuringTheWalkIsNotUpdatedLaterInIt) {
  GameObject* a = world.createObject("A");
  GameObject* b = world.createObject("B");
  bool hide = false;
  fx.addProbe(*a, "a", &journal, [&](Probe& p) {
    p.onUpdate = [&](Probe&) {
      // b comes later in the walk than a. Hiding it sends onDisable inside this call, and b then
      // loses the update it would have had in this frame.
      if (hide) b->setActive(false);
    };
  });
  fx.addProbe(*b, "b", &journal);
  fx.frame();
  take();
  hide = true;
  fx.frame();
  EXPECT_EQ(take(), (Journal{"a.update", "b.onDisable"}));
}

TEST_F(BehaviourTest, HooksOfTheSweepMayCreateAndDestroyMore) {
  GameObject* a = world.createObject("A");
  GameObject* b = world.createObject("B");
  GameObject* c = world.createObject("C");
  // The hook of b uses this Ref and not the raw pointer, so it reads null if c has already gone by
  // then.
  const Ref<GameObject> cRef = c;
  Ref<GameObject> madeInOnDestroy;
  fx.addProbe(*a, "a", &journal, [&](Probe& p) {
    p.onDestroyHook = [&](Probe& self) {
      // A child added to the dying object, and a new root elsewhere.
      world.createObject("LateChild", &self.gameObject());
      self.gameObject().addComponent<Image>();
      madeInOnDestroy = world.createObject("Replacement");
      world.destroy(b);
    };
  });
  // Together with a's hook this forms a chain: sweeping a asks for b, and sweeping b asks for c.
  // All three go in one frame only if the sweep goes on until no request is left.
  fx.addProbe(*b, "b", &journal, [&](Probe& p) { p.onDestroyHook = [&](Probe&) { world.destroy(cRef.get()); }; });
  fx.addProbe(*c, "c", &journal);
  fx.frame();
  take();
  world.destroy(a);
  fx.frame();
  const Journal j = take();
  EXPECT_NE(std::find(j.begin(), j.end(), "c.onDestroy"), j.end()) << "a destruction asked for in the sweep is swept too";
  EXPECT_FALSE(cRef);
  // The replacement is a root of its own and not part of the dying tree, so it survives the sweep
  // that created it.
  EXPECT_TRUE(madeInOnDestroy);
  EXPECT_EQ(world.find("A/LateChild"), nullptr);
}

TEST_F(BehaviourTest, ReparentingDuringTheWalkIsSafe) {
  GameObject* from = world.createObject("From");
  GameObject* to = world.createObject("To");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 20; ++i) kids.push_back(world.createObject(numbered("K", i), from));
  // These probes have no journal; they are here to put the moved objects into the update walk.
  for (GameObject* k : kids) fx.addProbe(*k, k->name());
  fx.addProbe(*from, "mover", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe&) {
      // Loops over the test's own list, because setParent changes the parents' child lists while
      // it runs. In each frame all twenty switch from one parent to the other.
      for (GameObject* k : kids) k->setParent(k->parent() == from ? to : from);
    };
  });
  fx.frames(5);
  // The sum shows that no child was lost or listed twice; which parent holds them at the end is
  // not checked.
  EXPECT_EQ(to->childCount() + from->childCount(), 20u);
}

// --- the live instance of a type -------------------------------------------

class Service final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Service"; }
  int id = 0;
};

TEST_F(BehaviourTest, FindLiveReturnsTheOldestActiveInstance) {
  EXPECT_EQ(world.findLive<Service>(), nullptr) << "none yet";

  GameObject* hiddenObject = world.createObject("Hidden", nullptr, false);
  // Created first but hidden. It is the oldest instance by creation, which matters when it is
  // shown further down.
  hiddenObject->addComponent<Service>()->id = 1;
  EXPECT_EQ(world.findLive<Service>(), nullptr) << "inactive objects do not count";

  GameObject* a = world.createObject("A");
  Service* first = a->addComponent<Service>();
  first->id = 2;
  GameObject* b = world.createObject("B");
  Service* second = b->addComponent<Service>();
  second->id = 3;
  EXPECT_EQ(world.findLive<Service>(), first) << "oldest first";

  // Activated last, yet it becomes the answer: age counts from creation and not from activation.
  hiddenObject->setActive(true);
  EXPECT_EQ(world.findLive<Service>()->id, 1) << "looked up at each use: now the oldest is active";
  hiddenObject->setActive(false);

  world.destroy(a);
  EXPECT_EQ(world.findLive<Service>(), second) << "a destroyed object is skipped at once";
  fx.frame();
  EXPECT_EQ(world.findLive<Service>(), second);

  // Destroys the component alone. Its object b stays, and both lookups stop returning the
  // component at once, with no frame in between.
  world.destroy(second);
  EXPECT_EQ(world.findLive<Service>(), nullptr);
  EXPECT_EQ(b->getComponent<Service>(), nullptr);
}

TEST_F(BehaviourTest, FindLiveFromABehaviourSeesThePersistentOnes) {
  GameObject* keep = world.createObject("Keep");
  Service* service = keep->addComponent<Service>();
  world.dontDestroyOnLoad(keep);
  GameObject* user = world.createObject("User");
  Probe* p = user->addComponent<Probe>();
  // The lookup goes through the behaviour and not the world, and it has to reach an object already
  // marked to outlive scene loads.
  EXPECT_EQ(p->findLive<Service>(), service);
  EXPECT_EQ(p->findLive<Probe>(), p);
}

}  // namespace
}  // namespace eng

// --- tree edits from inside the hooks --------------------------------------

namespace eng {
namespace {

// A parent with children A, B and C; A's hook edits the tree once. However
// the edit lands, every probe must end in a state the tree explains: enabled
// exactly when its object is active, woken and started once if it ever ran,
// updated in the last frame if active, and a destroyed one balanced out.
enum class Edit { ReparentSelf, DestroySelf, DestroyLaterSibling, CreateChild, HideLaterSibling, MoveLaterSiblingOut };
// The values of both enums index the text tables in describe, so their order and the order of
// those texts must change together.
enum class When { Awake, OnEnable, Start, Update, OnDisable };

struct TreeEditCase {
  Edit edit;
  When when;
};

// Serves as the failure message and, with other characters replaced, as the test name, so two
// cases must never give the same text.
std::string describe(const TreeEditCase& c) {
  // Indexed by the enum's value: a new enumerator without an entry at the same position would read
  // past the end.
  static const char* const edits[] = {"re-parent itself", "destroy itself", "destroy B", "create a child",
                                      "hide B",           "move B to the roots"};
  static const char* const hooks[] = {"awake", "onEnable", "start", "update", "onDisable"};
  return std::string("A's ") + hooks[static_cast<int>(c.when)] + " does: " + edits[static_cast<int>(c.edit)];
}

class TreeEditDuringHooks : public ::testing::TestWithParam<TreeEditCase> {
 protected:
  // Before the fixture: the world's teardown still runs the hooks that use them.
  Journal journal;
  // Holds Refs, so after an edit a destroyed object reads as null while its name stays available
  // for counting its journal lines.
  std::map<std::string, Ref<GameObject>> objects;
  // Makes the edit happen once even though a hook such as update keeps coming.
  bool done = false;
  EngineFixture fx;
  World& world = fx.world;

  int count(const std::string& label, const char* hook) const {
    // Matches whole lines, so count("A", "start") counts just the entries equal to "A.start".
    return static_cast<int>(std::count(journal.begin(), journal.end(), label + "." + hook));
  }
};

TEST_P(TreeEditDuringHooks, EveryObjectThatEndsActiveGetsEachHookOnce) {
  const TreeEditCase c = GetParam();
  const bool deactivating = c.when == When::OnDisable;
  // For awake and onEnable the parent starts hidden, so that showing it wakes A, B and C together
  // with their probes in place. The other three hooks come later, so there the parent is active
  // from the start.
  GameObject* parent = world.createObject("P", nullptr, /*active=*/deactivating || c.when == When::Start ||
                                                            c.when == When::Update);
  for (const char* name : {"A", "B", "C"}) objects[name] = world.createObject(name, parent);
  // The test body's locals are captured by copy, because the hook stays in the probe after they
  // are gone; everything else is reached through the test object.
  auto editOnce = [this, c, parent](Probe&) {
    // The flag is set before the edit, so a hook that the edit itself sets off returns here and
    // does not edit again.
    if (std::exchange(done, true)) return;
    GameObject* a = objects["A"].get();
    GameObject* b = objects["B"].get();
    switch (c.edit) {
      // A null parent makes A a root. In the onDisable case this takes A out from under the hidden
      // parent, so it ends active and the checks below want an onEnable to match.
      case Edit::ReparentSelf: a->setParent(nullptr); break;
      case Edit::DestroySelf: world.destroy(a); break;
      case Edit::DestroyLaterSibling: world.destroy(b); break;
      case Edit::CreateChild: {
        // N goes under P, next to A, B and C, while the hooks of those siblings may still be
        // running.
        GameObject* n = world.createObject("N", parent);
        // Entering N in the map makes the final loop check it like the other three.
        objects["N"] = n;
        fx.addProbe(*n, "N", &journal);
        break;
      }
      case Edit::HideLaterSibling: b->setActive(false); break;
      case Edit::MoveLaterSiblingOut: b->setParent(nullptr); break;
    }
  };
  for (const char* name : {"B", "C"}) fx.addProbe(*objects[name], name, &journal);
  fx.addProbe(*objects["A"], "A", &journal, [&](Probe& p) {
    // Picks the one hook that carries the edit by reference; the probe's other hooks stay empty.
    Probe::Hook& hook = c.when == When::Awake      ? p.onAwake
                        : c.when == When::OnEnable ? p.onEnableHook
                        : c.when == When::Start    ? p.onStart
                        : c.when == When::Update   ? p.onUpdate
                                                   : p.onDisableHook;
    hook = editOnce;
  });
  if (deactivating) {
    // The probes need a frame first, so that they have started and are enabled when hiding the
    // parent sends onDisable.
    fx.frame();
    parent->setActive(false);
  } else if (!parent->activeSelf()) {
    parent->setActive(true);
  }
  // Two frames, since a behaviour created during an update starts only in the next one.
  fx.frames(2);
  // Without this a case whose hook never ran would pass having tested nothing.
  ASSERT_TRUE(done) << describe(c);

  const std::size_t lastFrame = journal.size();
  fx.frame();
  // Copies just the lines of the final frame, so an update from an earlier frame cannot stand in
  // for a missing one.
  const Journal last(journal.begin() + static_cast<std::ptrdiff_t>(lastFrame), journal.end());
  for (const auto& [name, ref] : objects) {
    SCOPED_TRACE(describe(c) + "; probe " + name);
    const int awakes = count(name, "awake");
    EXPECT_LE(awakes, 1);
    EXPECT_LE(count(name, "start"), 1);
    // The balance gives the current state: two onEnable and one onDisable leave 1, which means
    // enabled.
    const int enabledNow = count(name, "onEnable") - count(name, "onDisable");
    if (!ref) {
      EXPECT_EQ(enabledNow, 0) << "destroyed while still enabled";
      // An object destroyed before it woke has 0 for both; one that woke needs exactly one
      // onDestroy.
      EXPECT_EQ(count(name, "onDestroy"), awakes);
      continue;
    }
    const bool active = ref->activeInHierarchy();
    EXPECT_EQ(enabledNow, active ? 1 : 0) << "active in the tree: " << active;
    if (active) {
      EXPECT_EQ(awakes, 1);
      EXPECT_EQ(count(name, "start"), 1);
      EXPECT_NE(std::find(last.begin(), last.end(), name + ".update"), last.end()) << "not updated while active";
    }
  }
}

std::vector<TreeEditCase> everyEditInEveryHook() {
  // Six edits in five hooks make 30 cases.
  std::vector<TreeEditCase> cases;
  for (Edit e : {Edit::ReparentSelf, Edit::DestroySelf, Edit::DestroyLaterSibling, Edit::CreateChild,
                 Edit::HideLaterSibling, Edit::MoveLaterSiblingOut})
    for (When w : {When::Awake, When::OnEnable, When::Start, When::Update, When::OnDisable}) cases.push_back({e, w});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeEditDuringHooks, ::testing::ValuesIn(everyEditInEveryHook()),
                         [](const ::testing::TestParamInfo<TreeEditCase>& info) {
                           // GoogleTest wants letters, digits and underscores in these names, so
                           // "A's awake does: destroy B" becomes "A_s_awake_does__destroy_B". The
                           // cast is needed because isalnum is undefined for negative char values.
                           std::string name = describe(info.param);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace eng
