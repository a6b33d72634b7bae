// UI widgets: picture fill, buttons and their bound handlers, the event
// system's selection; and the animator's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;

// Stands in for real game code: its two handlers only count calls, so a test reads plays and quits
// to learn which clicks arrived. The handler names must match the "handler" strings in the scene
// text below.
class Menu final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Menu"; }
  void declareFields(Fields& f) override {
    f.handler("OnPlay", [this] { ++plays; });
    f.handler("OnQuit", [this] { ++quits; });
  }
  int plays = 0;
  int quits = 0;
};

TEST(ImageTest, FillAmountIsHeldToZeroToOne) {
  struct Case {
    float set;
    float expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // NaN needs its own case because every ordered comparison with it is false, so a clamp written
  // as two plain comparisons would let it through. The expected 0 is an ordinary number, so a NaN
  // left in the image fails the check.
  const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1}, {inf, 1}, {-inf, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  Image image;
  for (const Case& c : cases) {
    image.setFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.expected) << c.set;
  }
}

class UiTest : public ::testing::Test {
 protected:
  // Menu is registered before the scene that names it is loaded. The canvas scale 0.0052083333 is
  // 1/192, so positions and sizes below it read as logical pixels. Off shares OnQuit with Quit,
  // which makes a click that wrongly gets through Off visible in quits. Play's fillAmount of 3 is
  // out of range on purpose.
  UiTest() {
    fx.registry.add<Menu>("Menu");
    // A canvas scaled to logical pixels; Play in the middle, Quit below it,
    // an Overlay button on top of Play, and Off which cannot be pressed.
    const bool added = fx.addScene(0, R"([
      {"name": "Menu", "components": [{"type": "Menu"}]},
      {"name": "Canvas", "scale": 0.0052083333, "children": [
        {"name": "Play", "position": [0, 0], "size": [200, 100], "components": [
          {"type": "Image", "picture": "ui/button_green", "fillAmount": 3},
          {"type": "Button", "onClick": {"target": "Menu", "handler": "OnPlay"}}]},
        {"name": "Quit", "position": [0, -300], "size": [200, 100], "components": [
          {"type": "Button", "onClick": {"target": "Menu", "handler": "OnQuit"}}]},
        {"name": "Off", "position": [0, 300], "size": [200, 100], "components": [
          {"type": "Button", "interactable": false, "onClick": {"target": "Menu", "handler": "OnQuit"}}]}
      ]}
    ])");
    EXPECT_TRUE(added);
    fx.world.loadScene(0);
    // A plain pointer into the loaded scene: a test that reloads the scene has to look it up
    // again, and one that destroys the behaviour must not read it afterwards.
    menu = fx.world.find("Menu")->getComponent<Menu>();
  }

  // Logical pixels of a point `dx`, `dy` logical pixels from the screen's centre (y up).
  static Vec2 screen(float dx, float dy) { return {kLogicalWidth / 2 + dx, kLogicalHeight / 2 - dy}; }
  // An event made by position carries an empty path, and one made by on() carries a path and no
  // position, so each helper exercises one way of finding the target.
  static PointerEvent at(PointerEvent::Kind kind, Vec2 logical) { return {kind, logical, ""}; }
  static PointerEvent on(PointerEvent::Kind kind, const char* path) { return {kind, std::nullopt, path}; }
  // All events of one call go into the input of a single frame, in the order given. Events that
  // should land in different frames need separate calls.
  void send(std::vector<PointerEvent> events) {
    FrameInput in;
    in.pointer = std::move(events);
    fx.frame(std::move(in));
  }
  GameObject* selected() { return fx.world.eventSystem().selected(); }

  EngineFixture fx;
  Menu* menu = nullptr;
  static constexpr auto Press = PointerEvent::Kind::Press;
  static constexpr auto Release = PointerEvent::Kind::Release;
};

TEST_F(UiTest, ContentBindsButtonsToDeclaredHandlers) {
  // The message after << is evaluated only when the check fails, that is when there is at least
  // one error line, so front() is not called on an empty list.
  EXPECT_EQ(fx.errorCount(), 0u) << fx.errorLines().front();
  EXPECT_EQ(fx.world.find("Canvas/Play")->getComponent<Image>()->fillAmount(), 1) << "content fill is held too";
  fx.click("Canvas/Play");
  fx.click("Canvas/Play");
  fx.click("Canvas/Quit");
  EXPECT_EQ(menu->plays, 2);
  EXPECT_EQ(menu->quits, 1);
}

TEST_F(UiTest, ButtonThatIsNotInteractableCallsNothing) {
  fx.click("Canvas/Off");
  EXPECT_EQ(menu->quits, 0);
  // The flag is flipped on the live button with no rebinding, so this also shows that the click
  // looks at its current value: blocked while false, working again once true.
  fx.world.find("Canvas/Play")->getComponent<Button>()->interactable = false;
  fx.click("Canvas/Play");
  EXPECT_EQ(menu->plays, 0);
  fx.world.find("Canvas/Play")->getComponent<Button>()->interactable = true;
  fx.click("Canvas/Play");
  EXPECT_EQ(menu->plays, 1);
}

TEST_F(UiTest, HiddenButtonCannotBePressed) {
  fx.world.find("Canvas/Play")->setActive(false);
  fx.click("Canvas/Play");
  // The same press again by position instead of by path, since an inactive button must be out of
  // reach both ways.
  send({at(Press, screen(0, 0)), at(Release, screen(0, 0))});
  EXPECT_EQ(menu->plays, 0);
  EXPECT_EQ(selected(), nullptr);
}

TEST_F(UiTest, HandlerOfADestroyedBehaviourIsNotCalled) {
  const Ref<Menu> ref = menu;
  fx.world.destroy(menu);
  fx.frame();
  // Proves the behaviour is really gone after the frame; if it were still alive, the click below
  // would show nothing about stale handlers.
  ASSERT_FALSE(ref);
  fx.click("Canvas/Play");  // must neither crash nor reach the freed behaviour
  // Selection depends on the button alone, so Play is still selected although the target of its
  // handler no longer exists.
  EXPECT_EQ(fx.world.eventSystem().selected(), fx.world.find("Canvas/Play"));
}

TEST_F(UiTest, PressSelectsWhatItLandsOnTable) {
  struct Case {
    const char* what;
    PointerEvent press;
    const char* selectedPath;  // null: nothing selected
  };
  // Play is 200 by 100 around the centre, so it reaches 100 pixels sideways and 50 up and down:
  // (90, 40) is inside, while (110, 0) is 10 pixels past its right edge.
  const Case cases[] = {
      {"a button by position", at(Press, screen(90, 40)), "Canvas/Play"},
      {"just outside the button", at(Press, screen(110, 0)), nullptr},
      {"another button", at(Press, screen(0, -300)), "Canvas/Quit"},
      {"nothing", at(Press, screen(400, 800)), nullptr},
      {"a disabled button", at(Press, screen(0, 300)), nullptr},
      {"a button by path", on(Press, "Canvas/Quit"), "Canvas/Quit"},
      {"a disabled button by path", on(Press, "Canvas/Off"), nullptr},
      {"a path that names nothing", on(Press, "Canvas/Nope"), nullptr},
      {"an object that is not a button", on(Press, "Canvas"), nullptr},
      {"no position at all", {Press, std::nullopt, ""}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a null result could simply mean that nothing was ever selected; with it, the
    // null cases show that the press cleared the selection.
    send({on(Press, "Canvas/Play")});  // something selected before each case
    ASSERT_EQ(selected(), fx.world.find("Canvas/Play"));
    send({c.press});
    EXPECT_EQ(selected(), c.selectedPath ? fx.world.find(c.selectedPath) : nullptr);
    // Holds for all the cases, including those where the press hits nothing or has no position:
    // the input reports the press itself, not its target.
    EXPECT_TRUE(fx.world.input().pointerPressedThisFrame());
  }
  EXPECT_EQ(menu->plays + menu->quits, 0) << "a press alone clicks nothing";
}

TEST_F(UiTest, SelectionStaysUntilTheNextPress) {
  send({on(Press, "Canvas/Play"), on(Release, "Canvas/Play")});
  fx.frames(10);
  EXPECT_EQ(selected(), fx.world.find("Canvas/Play"));
  // The pressed flag belongs to the frame of the press, while the selection outlives it through
  // the ten frames without input.
  EXPECT_FALSE(fx.world.input().pointerPressedThisFrame());
  send({at(Press, screen(400, 800))});
  EXPECT_EQ(selected(), nullptr);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButtonEvenFramesApart) {
  struct Case {
    const char* what;
    PointerEvent press;
    int framesBetween;
    PointerEvent release;
    int plays;
  };
  // The release at (10, 10) is still within Play, so small finger movement keeps the click. In
  // "released without a press" both events are releases, the first one filling the press field.
  const Case cases[] = {
      {"same frame", at(Press, screen(0, 0)), 0, at(Release, screen(0, 0)), 1},
      {"a finger held for six frames", at(Press, screen(0, 0)), 6, at(Release, screen(10, 10)), 1},
      {"released off the button", at(Press, screen(0, 0)), 3, at(Release, screen(400, 0)), 0},
      {"released on another button", at(Press, screen(0, 0)), 2, at(Release, screen(0, -300)), 0},
      {"released without a press", at(Release, screen(0, 0)), 0, at(Release, screen(0, 0)), 0},
      {"pressed elsewhere, released on it", at(Press, screen(400, 0)), 1, at(Release, screen(0, 0)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only plays is cleared between cases. No case may raise quits, so it has to stay 0 through
    // the whole table, also where the release lands on Quit.
    menu->plays = 0;
    if (c.framesBetween == 0) {
      send({c.press, c.release});
    } else {
      send({c.press});
      // The release call runs a frame of its own, hence the minus one: for six, the press frame is
      // followed by five idle frames and the release falls in the sixth.
      fx.frames(c.framesBetween - 1);
      send({c.release});
    }
    EXPECT_EQ(menu->plays, c.plays);
    EXPECT_EQ(menu->quits, 0);
  }
}

// A handler can end a button between the press and the release (a panel
// that closes itself, a list rebuilt): the release clicks nothing, even
// where the object stays and its picture still catches the release, or a
// new button now sits on the object.
TEST_F(UiTest, AButtonEndedBetweenPressAndReleaseIsNotClicked) {
  struct Case {
    const char* what;
    std::function<void(GameObject& play)> end;
  };
  int newClicks = 0;
  const Case cases[] = {
      {"its Button destroyed, its picture still catching presses",
       [this](GameObject& play) {
         fx.world.destroy(play.getComponent<Button>());
         // With the button gone the picture has to catch the release itself; otherwise the case
         // would not cover a release that still lands on the same object.
         play.getComponent<Image>()->raycastTarget = true;
       }},
      {"its Button replaced by a new one",
       [&](GameObject& play) {
         fx.world.destroy(play.getComponent<Button>());
         // The new button counts into its own variable, so a click passed on to the replacement is
         // told apart from one that reached the old handler.
         play.addComponent<Button>()->onClick = [&newClicks] { ++newClicks; };
       }},
      {"its object destroyed", [this](GameObject& play) { fx.world.destroy(&play); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fx.world.loadSceneNow(0);  // each case on a scene of its own
    // The reload replaced the scene's objects, so the pointer from the previous scene must be
    // fetched afresh before plays is read.
    menu = fx.world.find("Menu")->getComponent<Menu>();
    send({at(Press, screen(0, 0))});
    ASSERT_EQ(selected(), fx.world.find("Canvas/Play"));
    c.end(*fx.world.find("Canvas/Play"));
    // Lets the destruction take effect before the release arrives, so the release meets the
    // changed scene and not the old button.
    fx.frames(2);
    send({at(Release, screen(0, 0))});
    EXPECT_EQ(menu->plays, 0);
    EXPECT_EQ(newClicks, 0);
  }
}

TEST_F(UiTest, TopmostButtonTakesThePress) {
  // Later in the tree draws on top; a root with a higher sorting order draws over all.
  GameObject* canvas = fx.world.find("Canvas");
  GameObject* overlay = fx.world.createObject("Overlay", canvas);
  overlay->setSize({400, 400});
  overlay->addComponent<Button>();
  send({at(Press, screen(0, 0))});
  EXPECT_EQ(selected(), overlay);

  GameObject* popup = fx.world.createObject("Popup");
  // A root object does not inherit the canvas scale, so it gets the same 1/192 itself; its size of
  // 400 then means logical pixels too.
  popup->setLocalScale({1 / 192.0f, 1 / 192.0f, 1});
  popup->setSortingOrder(10);
  popup->setSize({400, 400});
  popup->addComponent<Button>();
  // The canvas is raised to 5 but stays below the popup's 10, so the popup must win even over
  // Overlay, which took the previous press.
  canvas->setSortingOrder(5);
  send({at(Press, screen(0, 0))});
  EXPECT_EQ(selected(), popup);
}

TEST_F(UiTest, APanelBackdropShieldsTheButtonsBehindIt) {
  GameObject* canvas = fx.world.find("Canvas");
  GameObject* panel = fx.world.createObject("Panel", canvas);
  // 600 by 600 around the centre reaches 300 pixels each way and covers Play completely.
  panel->setSize({600, 600});
  auto* backdrop = panel->addComponent<Image>();
  backdrop->picture = "ui/panel";

  // A plain picture lets the press through to Play beneath it.
  send({at(Press, screen(0, 0)), at(Release, screen(0, 0))});
  EXPECT_EQ(selected(), fx.world.find("Canvas/Play"));
  EXPECT_EQ(menu->plays, 1);

  // A press-catching backdrop takes it: nothing is selected, nothing clicked.
  backdrop->raycastTarget = true;
  send({at(Press, screen(0, 0)), at(Release, screen(0, 0))});
  // Play was selected by the click before, so null here also shows that a press caught by the
  // backdrop clears the old selection.
  EXPECT_EQ(selected(), nullptr);
  EXPECT_EQ(menu->plays, 1);

  // A button on the panel itself still works.
  GameObject* ok = fx.world.createObject("Ok", panel);
  ok->setSize({100, 100});
  // This handler raises the same counter as Play's, so the count of 2 alone cannot tell who was
  // clicked; the selection check below does.
  ok->addComponent<Button>()->onClick = [this] { ++menu->plays; };
  send({at(Press, screen(0, 0)), at(Release, screen(0, 0))});
  EXPECT_EQ(selected(), ok);
  EXPECT_EQ(menu->plays, 2);
}

TEST_F(UiTest, BindingProblemsAreReported) {
  // Uses its own fixture, so the three expected errors are counted apart from the shared scene,
  // which has to load without any.
  EngineFixture local;
  local.registry.add<Menu>("Menu");
  local.addScene(0, R"([
    {"name": "Menu", "components": [{"type": "Menu"}]},
    {"name": "A", "components": [{"type": "Button", "onClick": {"target": "Menu", "handler": "OnFly"}}]},
    {"name": "B", "components": [{"type": "Button", "onClick": {"target": "Nowhere", "handler": "OnPlay"}}]},
    {"name": "C", "components": [{"type": "Button", "onClick": "OnPlay"}]}
  ])", "menu.json");
  local.world.loadScene(0);
  const auto lines = local.errorLines();
  EXPECT_EQ(lines.size(), 3u) << "one line per problem";
  // Both texts must occur in the same line; a location from one report and a reason from another
  // do not count as a match.
  auto reported = [&](std::string_view where, std::string_view what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(where) != std::string::npos && l.find(what) != std::string::npos;
    });
  };
  EXPECT_TRUE(reported("menu.json: A: Button.onClick", "OnFly"));
  EXPECT_TRUE(reported("menu.json: B: Button.onClick", "Nowhere"));
  EXPECT_TRUE(reported("menu.json: C: Button.onClick", "mistyped"));
  local.click("A");  // unbound: nothing happens
}

// --- animator ------------------------------------------------------------------

TEST(AnimatorTest, PlayTimeAdvancesByDtTimesSpeedOnlyWhilePlaying) {
  struct Case {
    const char* what;
    bool enabled;
    bool controller;
    bool active;
    float speed;
    double expected;  // after one second of frames
  };
  const Case cases[] = {
      {"playing", true, true, true, 1, 1},
      {"twice as fast", true, true, true, 2, 2},
      {"stopped by speed 0", true, true, true, 0, 0},
      {"disabled", false, true, true, 1, 0},
      {"no controller", true, false, true, 1, 0},
      {"inactive object", true, true, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineFixture fx;
    // The inactive case switches off the parent and not the animator's own object, so it checks
    // that inactivity is inherited.
    GameObject* parent = fx.world.createObject("Parent", nullptr, c.active);
    GameObject* o = fx.world.createObject("Character", parent);
    auto* animator = o->addComponent<Animator>();
    animator->enabled = c.enabled;
    animator->speed = c.speed;
    if (c.controller) animator->controller = std::make_shared<AnimatorController>();
    fx.frames(60);
    EXPECT_NEAR(animator->playTime(), c.expected, 1e-9);
    // playing() depends only on the enabled flag and the controller: at speed 0 or under an
    // inactive parent it stays true although the time stands still.
    EXPECT_EQ(animator->playing(), c.enabled && c.controller);
  }
}

TEST(AnimatorTest, SpeedAndControllerChangesTakeEffectFromTheNextFrame) {
  EngineFixture fx;
  auto* animator = fx.world.createObject("C")->addComponent<Animator>();
  animator->controller = std::make_shared<AnimatorController>();
  fx.frames(30);
  animator->speed = 3;
  fx.frames(30);
  // Thirty frames are half a second: 0.5 at speed 1, then 0.5 * 3 = 1.5 at speed 3. Multiplying
  // the whole elapsed time by the new speed would give 3 instead of 2.
  EXPECT_NEAR(animator->playTime(), 0.5 + 1.5, 1e-9);
  animator->controller = nullptr;
  fx.frames(30);
  // Taking the controller away freezes the time at 2 and does not reset it.
  EXPECT_NEAR(animator->playTime(), 2, 1e-9);
}

}  // namespace
}  // namespace eng
