// The order of the phases of one frame, seen from the hooks game code gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;
using testing::Probe;
using Journal = std::vector<std::string>;

// Runs single frames of a world and has every hook write a line to a shared journal, so that the
// order of the lines is the order of the phases. The behaviour here writes from timed work, a
// sequence and a delayed call; probes, a button, a draw hook and registered systems write the
// rest. Tests set up the world, clear the journal, run a frame and then compare positions or the
// whole journal. What a hook asks for during an update, such as a destruction or a scene load, is
// checked to happen only after the draw.
class Stepper final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Stepper"; }
  Journal* journal = nullptr;
  Ref<Animator> animator;
  std::function<void()> atStep;

  Sequence stepAfter(double seconds) {
    co_await wait(seconds);
    journal->push_back("sequence");
    // The animator has run on earlier frames only.
    const double frames = animator->playTime() / testing::kFixedStep;
    // In frame 2 an animator that has only run in frame 1 has played one step, which equals
    // frameCount() - 1; had it already advanced, it would be two. The tolerance absorbs the
    // rounding of the division.
    journal->push_back(std::abs(frames - static_cast<double>(world().frameCount() - 1)) < 1e-6
                           ? "sequence sees the animator not yet advanced"
                           : "sequence sees the animator advanced");
    if (atStep) atStep();
  }
  void Called() { journal->push_back("delayed call"); }
};

class FrameOrderTest : public ::testing::Test {
 protected:
  Journal journal;  // before the fixture: the world's teardown still writes to it
  EngineFixture fx;
  World& world = fx.world;

  // Gives the place of the first such entry, or -1 if there is none. Check for -1 before comparing
  // two places, since a missing entry would otherwise count as earlier than everything.
  std::ptrdiff_t at(const std::string& entry) const {
    auto it = std::find(journal.begin(), journal.end(), entry);
    return it == journal.end() ? -1 : it - journal.begin();
  }
};

TEST_F(FrameOrderTest, OneFrameRunsItsPhasesInOrder) {
  // Scene 1 has one behaviour that notes when it wakes.
  fx.registry.addFactory(
      "Loaded",
      [this] {
        // Made only when scene 1 is loaded, so its entries mark the moment the new scene comes in.
        auto p = std::make_unique<Probe>();
        p->label = "loaded";
        p->journal = &journal;
        return p;
      },
      nullptr);
  ASSERT_TRUE(fx.addScene(1, R"([{"name": "NewScene", "components": [{"type": "Loaded"}]}])"));

  GameObject* ui = world.createObject("Ui");
  GameObject* buttonObject = world.createObject("Btn", ui);
  auto* button = buttonObject->addComponent<Button>();
  button->onClick = [this] {
    // The click is handled during pointer routing; seeing the press here proves that the frame's
    // input was in place before that.
    journal.push_back(world.input().pointerPressedThisFrame() ? "click, input already taken" : "click, no input");
  };

  GameObject* holder = world.createObject("Holder");
  auto* animator = holder->addComponent<Animator>();
  animator->controller = std::make_shared<AnimatorController>();
  Stepper* stepper = holder->addComponent<Stepper>();
  stepper->journal = &journal;
  stepper->animator = animator;

  GameObject* doomed = world.createObject("Doomed");
  fx.addProbe(*doomed, "doomed", &journal);
  fx.addProbe(*holder, "old", &journal, [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      // Frame 1 runs this update too; acting there would destroy the object and change the scene
      // before the frame under test.
      if (self.world().frameCount() != 2) return;
      journal.push_back(self.world().eventSystem().selected() == buttonObject ? "update sees the selection"
                                                                              : "update sees no selection");
      self.world().destroy(doomed);
      self.world().loadScene(1);
    };
  });
  world.setDrawHook([&](World& w) {
    // Limited to frame 2, because the exact comparison after frame 3 has no draw entry.
    if (w.frameCount() == 2) journal.push_back("draw");
  });
  fx.frame();  // frame 1: everything above starts

  // A wait of 0 still has to go through the timed work of the next frame. If the sequence or the
  // call below ran at once, the clear would wipe its entry and the cases would report it missing.
  stepper->startSequence(stepper->stepAfter(0));
  stepper->invoke(&Stepper::Called, "Called", 0);
  // Added after frame 1, so that its start falls into the frame under test.
  fx.addProbe(*world.createObject("Fresh"), "fresh", &journal);
  journal.clear();

  FrameInput input;
  input.pointer.push_back({PointerEvent::Kind::Press, std::nullopt, "Ui/Btn"});
  input.pointer.push_back({PointerEvent::Kind::Release, std::nullopt, "Ui/Btn"});
  fx.frame(std::move(input));  // frame 2

  struct Case {
    const char* first;
    const char* then;
  };
  // The pairs chain into one order from the click to loaded.onEnable, while entries that no pair
  // names, or that are not compared with each other, may fall anywhere.
  const Case cases[] = {
      {"click, input already taken", "fresh.start"},       // input snapshot, then UI routing
      {"click, input already taken", "update sees the selection"},
      {"fresh.start", "old.update"},                        // starts before updates
      {"fresh.start", "fresh.update"},
      {"old.update", "sequence"},                           // updates before timed work
      {"sequence", "delayed call"},
      {"sequence sees the animator not yet advanced", "draw"},  // animators after timed work
      {"delayed call", "draw"},
      {"draw", "doomed.onDestroy"},                         // destruction at the end
      {"doomed.onDestroy", "old.onDestroy"},                // then the scene goes
      {"old.onDestroy", "loaded.awake"},                    // and the next one comes
      {"loaded.awake", "loaded.onEnable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " -> " << c.then);
    ASSERT_GE(at(c.first), 0) << "missing: " << c.first;
    ASSERT_GE(at(c.then), 0) << "missing: " << c.then;
    EXPECT_LT(at(c.first), at(c.then));
  }
  EXPECT_EQ(at("loaded.start"), -1) << "a loaded scene starts on the next frame";
  EXPECT_EQ(world.sceneIndex(), 1);

  journal.clear();
  fx.frame();
  // The whole journal is compared, so an update from "old" or "fresh", which belonged to the
  // previous scene, would fail here.
  EXPECT_EQ(journal, (Journal{"loaded.start", "loaded.update"}));
}

TEST_F(FrameOrderTest, AnimatorsAdvanceAfterTimedWorkAndBeforeDraw) {
  GameObject* o = world.createObject("O");
  auto* animator = o->addComponent<Animator>();
  animator->controller = std::make_shared<AnimatorController>();
  // -1 is no possible play time, so a hook that never ran cannot pass for one that saw 0.
  double seenInUpdate = -1, seenInDraw = -1;
  fx.addProbe(*o, "p", nullptr, [&](Probe& p) { p.onUpdate = [&](Probe&) { seenInUpdate = animator->playTime(); }; });
  world.setDrawHook([&](World&) { seenInDraw = animator->playTime(); });
  fx.frame();
  EXPECT_DOUBLE_EQ(seenInUpdate, 0);
  EXPECT_DOUBLE_EQ(seenInDraw, testing::kFixedStep);
}

TEST_F(FrameOrderTest, DrawSeesTheFrameBeforeItsEndOfFrameWork) {
  // Requests of an update are still pending when the frame draws.
  fx.addScene(1, R"([{"name": "Other"}])");
  GameObject* doomed = world.createObject("Doomed");
  const Ref<GameObject> doomedRef = doomed;
  fx.addProbe(*world.createObject("Asker"), "asker", nullptr, [&](Probe& p) {
    p.onUpdate = [&](Probe& self) {
      self.world().destroy(doomedRef.get());
      self.world().loadScene(1);
    };
  });
  bool drawnWithBoth = false;
  // All three must hold in the same draw: the doomed object still exists, the old scene's objects
  // can be found, and the scene index has not changed yet.
  world.setDrawHook([&](World& w) { drawnWithBoth = doomedRef && w.find("Asker") != nullptr && w.sceneIndex() != 1; });
  fx.frame();
  EXPECT_TRUE(drawnWithBoth);
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_EQ(world.find("Asker"), nullptr);
  EXPECT_NE(world.find("Other"), nullptr);
}

// A system that notes its name each time its phase runs.
class NotingSystem final : public FrameSystem {
 public:
  // Keeps a reference to the journal, which must outlive the world that owns the system.
  NotingSystem(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void run(World&) override { journal_.push_back(name_); }

 private:
  Journal& journal_;
  std::string name_;
};

// Systems added by later work (physics, the ad network's reports) land in
// their slots among the engine's own work, in the order they were added.
TEST_F(FrameOrderTest, RegisteredSystemsRunInTheirPhasesSlots) {
  // Registered out of phase order on purpose: the journal can only come out right if the phase
  // decides the slot. Only the two physics systems share a phase, and they must keep the order in
  // which they were added.
  for (auto [phase, name] : {std::pair{FramePhase::Commit, "commit"}, std::pair{FramePhase::Draw, "draw"},
                             std::pair{FramePhase::Physics, "physics"},
                             std::pair{FramePhase::Animation, "animation"},
                             std::pair{FramePhase::Reports, "ad reports"},
                             std::pair{FramePhase::BeforeStarts, "before starts"},
                             std::pair{FramePhase::PointerRouting, "routing"},
                             std::pair{FramePhase::Physics, "physics, second"}})
    world.addPhase(phase, name, std::make_unique<NotingSystem>(journal, name));
  GameObject* o = world.createObject("O");
  fx.addProbe(*o, "p", &journal);
  journal.clear();
  fx.frame();
  // The probe's start and update show where the engine's own work falls: after "before starts" and
  // ahead of physics.
  EXPECT_EQ(journal, (Journal{"ad reports", "routing", "before starts", "p.start", "p.update", "physics",
                              "physics, second", "animation", "draw", "commit"}));
  // The name given at registration is also the key for finding the system again; an unknown name
  // gives null.
  EXPECT_NE(dynamic_cast<NotingSystem*>(world.phaseSystem("ad reports")), nullptr);
  EXPECT_EQ(world.phaseSystem("no such system"), nullptr);
}

}  // namespace
}  // namespace eng
