// Scenes by index, objects that survive a scene change, the service
// singleton pattern, and resources spawned by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;

// The services' pattern: a class-wide record of the first instance; a copy
// that comes with a later load of the same scene removes its own object.
class Jukebox final : public Behaviour {
 public:
  // Shared by every Jukebox in the process, so it carries over from one test to the next. It is a
  // Ref, not a raw pointer, so it reads empty once the instance it names is gone with its world.
  static Ref<Jukebox> instance;
  std::string_view typeName() const override { return "Jukebox"; }
  void awake() override {
    // The first instance finds the record empty and takes it. A copy finds it naming another live
    // instance, and must return before the lines below, or it would replace the record and make
    // itself persistent too.
    if (instance && instance.get() != this) {
      world().destroy(&gameObject());
      return;
    }
    instance = this;
    world().dontDestroyOnLoad(&gameObject());
  }
  void start() override { ++starts; }
  void update() override { ++updates; }
  int starts = 0;
  int updates = 0;
};
Ref<Jukebox> Jukebox::instance;

// A behaviour with fields, as prefabs and scenes bind them.
class Mover final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Mover"; }
  // These names are the keys the scene and prefab JSON use under a component, so they must match
  // exactly. Label is Optional because the Mover in game_b.json leaves it out and that test
  // expects no error line.
  void declareFields(Fields& f) override {
    f.field("Target", target);
    f.field("Speed", speed);
    f.field("Label", label, FieldNeed::Optional);
  }
  void awake() override { ++awakes; }
  Ref<GameObject> target;
  float speed = 0;
  Ref<Text> label;
  int awakes = 0;
};

class SceneTest : public ::testing::Test {
 protected:
  // JSON names components by these strings under "type", so each type has to be registered before
  // a scene or prefab that uses it is built.
  SceneTest() {
    fx.registry.add<Jukebox>("Jukebox");
    fx.registry.add<Mover>("Mover");
    fx.registry.add<Probe>("Probe");
  }
  // Looks at root objects only, both the scene's and the persistent ones, because a service moves
  // from the first list to the second. A root already marked for destruction but not yet swept is
  // not counted.
  int countNamed(const std::string& name) const {
    int n = 0;
    for (const auto* list : {&fx.world.sceneRoots(), &fx.world.persistentRoots()})
      for (const auto& r : *list) n += r->name() == name && !r->isDestroying();
    return n;
  }
  std::vector<std::string> journal;  // before the fixture: the world's teardown still writes to it
  EngineFixture fx;
  // Bound to the fixture's world, so it has to be declared after fx: members are initialised in
  // the order they are declared.
  World& world = fx.world;
};

TEST_F(SceneTest, LoadBeforeTheFirstFrameIsImmediateThenAtTheEndOfTheAskingFrame) {
  ASSERT_TRUE(fx.addScene(0, R"([{"name": "Home"}])"));
  ASSERT_TRUE(fx.addScene(1, R"([{"name": "Game", "children": [{"name": "Board"}]}])"));
  // No frame has run yet, so the load happens inside this call and the next lines can check it
  // without running one.
  world.loadScene(0);
  EXPECT_EQ(world.sceneIndex(), 0);
  const Ref<GameObject> home = world.find("Home");
  ASSERT_TRUE(home);

  bool seenDuringFrame = false;
  fx.addProbe(*world.createObject("Asker"), "asker", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      self.world().loadScene(1);
      // Read straight after the request, within the same update: Home must still be found and the
      // index must still be 0.
      seenDuringFrame = self.world().find("Home") != nullptr && self.world().sceneIndex() == 0;
    };
  });
  fx.frame();
  EXPECT_TRUE(seenDuringFrame) << "the rest of the frame still runs on the old scene";
  EXPECT_EQ(world.sceneIndex(), 1);
  // The Ref was taken while scene 0 was alive, and reads empty once the load has destroyed that
  // object.
  EXPECT_FALSE(home);
  EXPECT_EQ(world.find("Asker"), nullptr) << "objects made at run time go with their scene";
  EXPECT_NE(world.find("Game/Board"), nullptr);
}

TEST_F(SceneTest, LastRequestOfAFrameWins) {
  fx.addScene(0, R"([{"name": "Zero"}])");
  fx.addScene(1, R"([{"name": "One"}])");
  // This frame has to run first. Before it a load is immediate, and the two requests below would
  // each be carried out instead of the second replacing the first.
  fx.frame();
  world.loadScene(1);
  world.loadScene(0);
  fx.frame();
  EXPECT_EQ(world.sceneIndex(), 0);
  EXPECT_NE(world.find("Zero"), nullptr);
}

TEST_F(SceneTest, LoadSceneNowInsideAFrameWaitsForTheEndOfTheFrame) {
  fx.addScene(1, R"([{"name": "One"}])");
  std::vector<Probe*> many;
  for (int i = 0; i < 50; ++i) many.push_back(fx.addProbe(*world.createObject("P"), "p"));
  bool sawOldScene = false;
  // One probe from the middle of fifty asks, so the call lands while the world is still going
  // through its objects. Replacing the scene there would destroy the objects being updated.
  many[10]->onUpdate = [&](Probe& self) {
    self.world().loadSceneNow(1);
    sawOldScene = self.world().sceneIndex() != 1;
  };
  fx.frame();
  EXPECT_TRUE(sawOldScene);
  EXPECT_EQ(world.sceneIndex(), 1);
}

TEST_F(SceneTest, UnknownSceneLeavesAnEmptySceneAndOneErrorLine) {
  fx.addScene(0, R"([{"name": "Zero"}])");
  fx.frame();
  world.loadScene(7);
  fx.frame();
  // The index moves to the scene asked for even though nothing was added under 7, and Zero is gone
  // all the same.
  EXPECT_EQ(world.sceneIndex(), 7);
  EXPECT_TRUE(world.sceneRoots().empty());
  ASSERT_EQ(fx.errorCount(), 1u);
  EXPECT_NE(fx.errorLines()[0].find("scene 7"), std::string::npos);
}

TEST_F(SceneTest, SeveralFilesBuildOneSceneAndBindAcrossFiles) {
  // Both files are added under index 1. The Mover's path "Ui/Label" starts at a root that only the
  // first file holds, so binding has to search the whole scene, not just the file that names it.
  ASSERT_TRUE(fx.addScene(1, R"([{"name": "Ui", "children": [{"name": "Label"}]}])", "game_a.json"));
  ASSERT_TRUE(fx.addScene(
      1, R"([{"name": "Logic", "components": [{"type": "Mover", "Target": "Ui/Label", "Speed": 1}]}])",
      "game_b.json"));
  world.loadScene(1);
  auto* mover = world.find("Logic")->getComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->target.get(), world.find("Ui/Label"));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_EQ(fx.errorCount(), 0u) << fx.errorLines().front();
}

TEST_F(SceneTest, PersistentObjectsSurviveSceneChangesAndKeepRunning) {
  fx.addScene(0, R"([{"name": "Home"}])");
  fx.addScene(1, R"([{"name": "Game"}])");
  world.loadScene(0);
  GameObject* keeper = world.createObject("Keeper");
  GameObject* inner = world.createObject("Inner", keeper);
  fx.addProbe(*inner, "kept", &journal);
  world.dontDestroyOnLoad(inner);  // the whole tree goes with its root
  const Ref<GameObject> innerRef = inner;
  fx.frame();
  for (int scene : {1, 0, 1}) {
    world.loadScene(scene);
    fx.frame();
    EXPECT_EQ(world.sceneIndex(), scene);
  }
  EXPECT_TRUE(innerRef);
  EXPECT_EQ(world.find("Keeper/Inner"), inner);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept.awake"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept.start"), 1);
  // One update from the frame before the loop and one from each of its three scene changes: 1 + 3
  // = 4. A missed frame or a second copy would change the sum.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept.update"), 4);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept.onDisable"), 0);
}

TEST_F(SceneTest, ServiceCopyDestroysItsOwnObjectWhileTheFirstLives) {
  // The record is class-wide, so it is cleared here to let the Jukebox of the first load take it.
  Jukebox::instance.reset();
  fx.addScene(0, R"([{"name": "Jukebox", "components": [{"type": "Jukebox"}]}, {"name": "Home"}])");
  fx.addScene(1, R"([{"name": "Game"}])");
  world.loadScene(0);
  const Ref<Jukebox> first = Jukebox::instance;
  ASSERT_TRUE(first);
  fx.frame();

  // Scene 0 comes round twice, and each time its file builds another Jukebox while the first is
  // still alive.
  for (int scene : {1, 0, 1, 0}) {
    SCOPED_TRACE(scene);
    world.loadScene(scene);
    fx.frame();
    EXPECT_EQ(world.findLive<Jukebox>(), first.get()) << "the copy never counts as the live one";
    fx.frame();  // the copy's own destruction is swept at the end of this frame
    EXPECT_EQ(countNamed("Jukebox"), 1);
    EXPECT_EQ(Jukebox::instance.get(), first.get());
  }
  EXPECT_EQ(first->starts, 1);
  // One frame before the loop, then two in each of four passes: 1 + 4 * 2 = 9. The first instance
  // misses none of them.
  EXPECT_EQ(first->updates, 9);
}

TEST_F(SceneTest, ClassWideRecordFromAnEarlierWorldReadsEmpty) {
  // What a later test (or a second app run in one process) sees.
  {
    // Lives only in this block, beside the test's own fixture, so its world ends before the check
    // that follows. Nothing resets the record in between; it has to empty by itself.
    EngineFixture earlier;
    earlier.registry.add<Jukebox>("Jukebox");
    earlier.addScene(0, R"([{"name": "Jukebox", "components": [{"type": "Jukebox"}]}])");
    Jukebox::instance.reset();
    earlier.world.loadScene(0);
    ASSERT_TRUE(Jukebox::instance);
  }
  EXPECT_FALSE(Jukebox::instance);
  fx.addScene(0, R"([{"name": "Jukebox", "components": [{"type": "Jukebox"}]}])");
  world.loadScene(0);
  ASSERT_TRUE(Jukebox::instance) << "the new world's service takes the empty record";
  EXPECT_EQ(&Jukebox::instance->world(), &world);
}

// --- records of the code above the engine ------------------------------------

// A record that says when it ends, and a behaviour that reads it as its world ends.
struct Tally {
  int count = 0;
  std::vector<std::string>* journal = nullptr;
  // Runs as the world drops its records, so the journal it points to must outlive the world. A
  // tally without a journal ends silently.
  ~Tally() {
    if (journal != nullptr) journal->push_back("record ends");
  }
};

class TallyReader final : public Behaviour {
 public:
  std::string_view typeName() const override { return "TallyReader"; }
  void onDestroy() override {
    // Uses findRecord, which gives null when there is none, since record would make a new one
    // while the world is ending.
    Tally* tally = world().findRecord<Tally>();
    if (tally != nullptr && tally->journal != nullptr) tally->journal->push_back("read " + std::to_string(tally->count));
  }
};

TEST(WorldRecords, EachWorldHasItsOwnMadeOnFirstUseAndEndedAfterItsObjects) {
  // Declared outside the block because both the reader and the tally write to it while the
  // fixtures are torn down.
  std::vector<std::string> journal;
  {
    EngineFixture a, b;
    EXPECT_EQ(a.world.findRecord<Tally>(), nullptr) << "nothing before its first use";
    a.world.record<Tally>().count = 3;
    EXPECT_EQ(b.world.record<Tally>().count, 0) << "the other world's is its own";
    EXPECT_EQ(&a.world.record<Tally>(), a.world.findRecord<Tally>()) << "one per world";
    a.world.record<Tally>().journal = &journal;
    a.add<TallyReader>(*a.world.createObject("Reader"));
  }
  // The reader still finds the count of 3 as its object is destroyed, and the tally ends after
  // that. World b adds nothing, as its tally was never given a journal.
  EXPECT_EQ(journal, (std::vector<std::string>{"read 3", "record ends"}));
}

// --- resources ----------------------------------------------------------------

constexpr const char* kResources = R"({
  "resources": [
    {"name": "Popup", "object": {
      "name": "PopupRoot", "position": [1, 2, 0], "angle": 30, "scale": 2,
      "components": [{"type": "Mover", "Target": "Label", "Speed": 2.5, "Label": "Label"}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "+5"}]}]}},
    {"name": "Character", "object": {
      "name": "Body", "components": [{"type": "Animator", "controller": "Ch3", "speed": 2}]}}
  ],
  "controllers": [{"name": "Ch3", "motion": "run", "amplitude": 1.5, "accent": "#ff0000"}]
})";

TEST_F(SceneTest, SpawnMakesANamedCopyWithItsOwnBoundFields) {
  ASSERT_TRUE(fx.addResources(kResources));
  EXPECT_TRUE(fx.content.hasPrefab("Popup"));
  GameObject* a = fx.content.spawn("Popup");
  // The same library reached through the world, the way a behaviour would get at it.
  GameObject* b = world.resources().spawn("Popup");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name(), "Popup(Clone)");
  // Both copies bear this name; the path finds the one spawned first.
  EXPECT_EQ(world.find("Popup(Clone)"), a);
  EXPECT_EQ(a->localPosition(), (Vec3{1, 2, 0}));

  auto* moverA = a->getComponent<Mover>();
  auto* moverB = b->getComponent<Mover>();
  ASSERT_NE(moverA, nullptr);
  EXPECT_EQ(moverA->awakes, 1);
  EXPECT_EQ(moverA->target.get(), a->find("Label")) << "paths are from the copy's own root";
  EXPECT_EQ(moverB->target.get(), b->find("Label"));
  EXPECT_FLOAT_EQ(moverA->speed, 2.5f);
  ASSERT_TRUE(moverA->label);
  EXPECT_EQ(moverA->label->text, "+5");

  moverA->label->text = "changed";
  EXPECT_EQ(moverB->label->text, "+5") << "copies share nothing";
  EXPECT_EQ(fx.errorCount(), 0u);
}

TEST_F(SceneTest, SpawnUnderAParentKeepsThePrefabsLocalTransform) {
  fx.addResources(kResources);
  GameObject* layer = world.createObject("Layer");
  layer->setLocalPosition({10, 0, 0});
  layer->setLocalAngle(90);
  GameObject* popup = fx.content.spawn("Popup", layer);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parent(), layer);
  EXPECT_EQ(world.find("Layer/Popup(Clone)"), popup);
  EXPECT_EQ(popup->localPosition(), (Vec3{1, 2, 0}));
  EXPECT_NEAR(popup->localAngle(), 30, 1e-4);
  EXPECT_EQ(popup->localScale(), (Vec3{2, 2, 2}));
  // The layer's 90 degrees turn the local (1, 2) into (-2, 1), and its position adds (10, 0),
  // which gives (8, 1).
  EXPECT_NEAR(popup->position().x, 8, 1e-4);
  EXPECT_NEAR(popup->position().y, 1, 1e-4);
}

TEST_F(SceneTest, SpawnUnderAHiddenParentWakesWhenShown) {
  fx.addResources(kResources);
  // The last argument creates the object inactive. The popup below it is built and its components
  // can be fetched, but awake waits until the parent is shown.
  GameObject* hidden = world.createObject("Hidden", nullptr, false);
  GameObject* popup = fx.content.spawn("Popup", hidden);
  auto* mover = popup->getComponent<Mover>();
  EXPECT_EQ(mover->awakes, 0);
  hidden->setActive(true);
  EXPECT_EQ(mover->awakes, 1);
}

TEST_F(SceneTest, ControllersByNameAndOnAnimators) {
  fx.addResources(kResources);
  const ControllerPtr ch3 = fx.content.controller("Ch3");
  ASSERT_NE(ch3, nullptr);
  EXPECT_EQ(ch3->motion, "run");
  EXPECT_FLOAT_EQ(ch3->amplitude, 1.5f);
  // The JSON gives "#ff0000" with no alpha, which reads as fully opaque.
  EXPECT_EQ(ch3->accent, (Color{255, 0, 0, 255}));
  EXPECT_EQ(world.resources().controller("Ch3"), ch3);

  GameObject* body = fx.content.spawn("Character");
  auto* animator = body->getComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // The prefab names its controller only as "Ch3"; spawning resolves that to the same shared
  // controller the lookup returned.
  EXPECT_EQ(animator->controller, ch3);
  EXPECT_FLOAT_EQ(animator->speed, 2);
}

TEST_F(SceneTest, MissingResourcesGiveNullAndOneErrorLineEach) {
  fx.log.setFaultsStop(false);  // what a release build does with them
  fx.addResources(kResources);
  struct Case {
    const char* what;
    std::function<bool()> lookUpIsNull;
  };
  const Case cases[] = {
      {"resource", [&] { return fx.content.spawn("Nope") == nullptr; }},
      {"controller", [&] { return fx.content.controller("Nope") == nullptr; }},
      {"clip", [&] { return fx.content.clip("Nope") == nullptr; }},
  };
  // Counts up across the cases, since the log is not cleared between them: 1, 2, then 3 lines
  // expected.
  std::size_t lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Asks three times for the same name, so a repeat that logged again would show. All three
    // kinds use "Nope", so a report of one kind must not silence the next.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.lookUpIsNull());
    ++lines;
    ASSERT_EQ(fx.errorCount(), lines) << "one line per missing name and kind";
    EXPECT_NE(fx.errorLines().back().find("\"Nope\""), std::string::npos) << fx.errorLines().back();
    EXPECT_NE(fx.errorLines().back().find(c.what == std::string("resource") ? "resource" : c.what),
              std::string::npos);
  }
  // A failed spawn leaves no empty object behind in the scene.
  EXPECT_TRUE(world.sceneRoots().empty());
}

}  // namespace
}  // namespace eng
