// The level screen's set-up and per-frame refresh on the real game scene:
// background, empty bar, the character on show, the hand hint, the texts,
// and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <string>

#include "engine/anim/animator.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/core/game_object.h"
#include "content/art/pictures.h"
#include "engine/scene_loading/resources.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/common/first_start.h"
#include "game/common/pref_keys.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "tests/kit/game_scene_fixture.h"

namespace {

namespace keys = game::keys;

// An axis-aligned rectangle in world units.
struct Box {
  // The order matters: WorldBox and the popup test fill a Box by position, as left, bottom, right,
  // top, with y growing upward.
  float left, bottom, right, top;
  // Strict comparisons mean that boxes which only share an edge do not overlap: with x from 0 to 1
  // and from 1 to 2, the test 1 < 1 fails.
  bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// The world rectangle of an unrotated object.
Box WorldBox(const eng::GameObject& o) {
  const eng::Vec3 c = o.position();
  const eng::Vec3 s = o.lossyScale();
  // The scale is the accumulated one, so the parents' scaling counts. Its absolute value keeps
  // left below right for a mirrored object: a width of 100 at scale -0.02 gives a half width of 1,
  // not -1. The position is taken as the rectangle's centre.
  const float hw = o.size().x * std::abs(s.x) / 2, hh = o.size().y * std::abs(s.y) / 2;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

class LevelScreen : public kit::GameSceneTest {
 protected:
  // No screen is entered here. Each test calls enter() itself and can pass it a function that
  // stores values for that visit.
  void SetUp() override { game::runFirstStartStep(h.prefs()); }
  eng::Image& imageAt(const eng::Ref<eng::GameObject>& o) { return *o->getComponent<eng::Image>(); }
  // Counts matching lines over the whole log, not since the last call, so a test that enters
  // several times checks the total of all its visits.
  int errorLinesWith(const std::string& part) {
    int n = 0;
    for (const auto& line : h.app().log().lines())
      if (line.level == eng::LogLevel::Error && line.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(LevelScreen, StartsFromTheStoredBackgroundLevelAndStage) {
  enter([](eng::PrefStore& p) {
    p.setString(keys::BackgroundNo, "Theme-3");
    p.setInt(keys::Level, 4);
    p.setInt(keys::CharacterLevel, 7);
    // Stored above zero on purpose: the empty bar expected below then proves that entering resets
    // it, which a value of 0 could not show.
    p.setFloat(keys::FillLevelUi, 0.6f);
  });
  // The number at the end of the stored name is the index into Backgrounds: "Theme-3" selects
  // entry 3, whose picture is "bg/Theme-3".
  EXPECT_EQ(imageAt(ui().BackGroundUi).picture, ui().Backgrounds.at(3));
  EXPECT_EQ(ui().Backgrounds.at(3), "bg/Theme-3");
  EXPECT_GE(ui().Backgrounds.size(), 8u);
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0) << "every visit starts with an empty bar";
  EXPECT_EQ(imageAt(ui().LevelProcess).fillAmount(), 0);
  EXPECT_EQ(ui().leveltextUi->text, "LEVEL 4");

  // Exactly one child: the tests here and in the reward suite take child(0) as the character on
  // show.
  ASSERT_EQ(ui().Character->childCount(), 1u);
  eng::GameObject* shown = ui().Character->child(0);
  EXPECT_EQ(shown->name(), "Character7(Clone)");
  EXPECT_EQ(shown->path(), "CharacterCanvas/SafeArea/Character7(Clone)");
  EXPECT_EQ(shown->localPosition(), (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(shown->localScale(), (eng::Vec3{1, 1, 0}));
  ASSERT_NE(shown->getComponent<eng::Animator>(), nullptr);

  EXPECT_EQ(ui().MeterText->text, "0");
  // Both win buttons start locked. The reward tests wait for the continue button to become
  // interactable as their sign that the win panel is ready.
  EXPECT_FALSE(ui().ContinueBtn->getComponent<eng::Button>()->interactable);
  EXPECT_FALSE(ui().AdWinBtn->getComponent<eng::Button>()->interactable);
  EXPECT_FALSE(ui().LevelComplate->activeSelf());
  EXPECT_FALSE(ui().LevelFailed->activeSelf());
  EXPECT_FALSE(ui().LeftParticle->activeSelf());
  EXPECT_FALSE(ui().RightParticle->activeSelf());
  EXPECT_EQ(errorLinesWith("Content:"), 0) << "the scene and its resources bind without a problem";
}

// Every picture the scene and its resources name must be one the painters draw.
void CollectPictures(const eng::GameObject& o, std::vector<std::string>& out) {
  // Each entry is "object path: picture", so a failure can name the object as well as the picture.
  // Images without a picture are skipped, since there is nothing to draw for them.
  for (const auto& c : o.components())
    if (const auto* image = dynamic_cast<const eng::Image*>(c.get()); image && !image->picture.empty())
      out.push_back(o.path() + ": " + image->picture);
  // The walk does not look at the active state, so pictures on hidden panels are collected too.
  for (const auto& child : o.children()) CollectPictures(*child, out);
}

TEST_F(LevelScreen, EveryPictureItNamesIsDrawn) {
  eng::PictureLibrary library;
  content::registerPictures(library);
  enter();
  std::vector<std::string> named;
  for (const auto& root : h.world().sceneRoots()) CollectPictures(*root, named);
  for (const std::string& p : ui().Backgrounds) named.push_back("Backgrounds: " + p);
  // These objects are spawned by name during play and are not part of the scene as loaded, so
  // walking the scene roots alone would miss their pictures.
  std::vector<std::string> resources{"StarDust", "MagicChargeBlue"};
  for (int n = 1; n <= 30; ++n) resources.push_back("Character" + std::to_string(n));
  for (const std::string& r : resources)
    if (eng::GameObject* copy = h.world().resources().spawn(r)) CollectPictures(*copy, named);
  // Guards against an empty pass: if the walk collected next to nothing, the loop below would
  // succeed without checking much.
  ASSERT_GT(named.size(), 60u);
  for (const std::string& entry : named) {
    // Splits at the last ": " and skips its two characters, so "A/B: bg/Theme-3" yields
    // "bg/Theme-3" even if the path itself held a colon and a space.
    const std::string picture = entry.substr(entry.rfind(": ") + 2);
    EXPECT_TRUE(library.contains(picture)) << entry;
  }
}

TEST_F(LevelScreen, EveryStageHasItsOwnCharacterAndControllers) {
  for (int stage = 1; stage <= 30; ++stage) {
    enter([stage](eng::PrefStore& p) { p.setInt(keys::CharacterLevel, stage); });
    const std::string name = "Character" + std::to_string(stage);
    eng::GameObject* shown = ui().Character->child(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), name + "(Clone)");
    EXPECT_EQ(shown->getComponent<eng::Image>()->picture, "character/" + std::to_string(stage));
    // Each stage needs two controllers of its own, found by name: stage 7 uses "Ch7" for the run
    // motion and "Face7" for the face motion.
    const auto run = h.world().resources().controller("Ch" + std::to_string(stage));
    const auto face = h.world().resources().controller("Face" + std::to_string(stage));
    ASSERT_NE(run, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(run->motion, "run");
    EXPECT_EQ(face->motion, "face");
  }
  EXPECT_EQ(errorLinesWith("Resources"), 0);
}

TEST_F(LevelScreen, BadContentChoicesFallBackOnceAndTheScreenGoesOn) {
  enter([](eng::PrefStore& p) {
    // Two kinds of bad background are tried: a number that has no entry here, and below a text
    // with no number at all. Both must end at entry 0.
    p.setString(keys::BackgroundNo, "Theme-99");
    // One past the last stage, as the characters run from 1 to 30.
    p.setInt(keys::CharacterLevel, 31);
  });
  EXPECT_EQ(imageAt(ui().BackGroundUi).picture, ui().Backgrounds.at(0));
  EXPECT_EQ(ui().Character->child(0)->name(), "Character1(Clone)");
  enter([](eng::PrefStore& p) { p.setString(keys::BackgroundNo, "garbage"); });
  EXPECT_EQ(imageAt(ui().BackGroundUi).picture, ui().Backgrounds.at(0));
  h.frames(10);
  // One line in total, although two visits had a bad background and ten more frames ran: the
  // problem must not be logged again on each visit or refresh.
  EXPECT_EQ(errorLinesWith("BackgroundNo"), 1);
  EXPECT_EQ(errorLinesWith("Character31"), 1);
  EXPECT_EQ(ui().leveltextUi->text, "LEVEL 1");
}

TEST_F(LevelScreen, TheHandHintShowsUntilTheFirstTapEver) {
  enter();
  EXPECT_TRUE(ui().Hand->activeSelf());
  // No tap is simulated. The hint depends on the stored Handfinger value, which is why it can stay
  // hidden on later visits.
  enter([](eng::PrefStore& p) { p.setString(keys::Handfinger, "handxyz"); });
  EXPECT_FALSE(ui().Hand->activeSelf());
}

struct CoinCase {
  float stored;
  const char* shown;
};

TEST_F(LevelScreen, TheRefreshFollowsTheStoreEveryFrame) {
  enter();
  // Exact halves go to the even neighbour: 2.5 shows 2 and 3.5 shows 4, 12.5 shows 12 and 13.5
  // shows 14. The other values round to the nearest whole number.
  const CoinCase coins[] = {{2.5f, "2"}, {3.5f, "4"}, {7, "7"}, {12.5f, "12"}, {13.5f, "14"}, {0.4f, "0"}, {123.6f, "124"}};
  for (const CoinCase& c : coins) {
    h.prefs().setFloat(keys::Coin, c.stored);
    h.frames(1);
    EXPECT_EQ(ui().CoinScoreText->text, c.shown) << c.stored;
  }
  h.prefs().setInt(keys::Level, 12);
  h.prefs().setFloat(keys::FillLevelUi, 0.25f);
  h.frames(1);
  EXPECT_EQ(ui().leveltextUi->text, "LEVEL 12");
  EXPECT_EQ(imageAt(ui().LevelProcess).fillAmount(), 0.25f);
  // A fill below zero is stored as it is, but the bar's picture must be clamped to 0.
  h.prefs().setFloat(keys::FillLevelUi, -0.5f);
  h.frames(1);
  EXPECT_EQ(imageAt(ui().LevelProcess).fillAmount(), 0);
}

TEST_F(LevelScreen, ABarStoredAboveOneShowsFullAndWins) {
  enter();
  // Written after enter(), which empties the bar; a value stored before it would be lost and no
  // win would follow.
  h.prefs().setFloat(keys::FillLevelUi, 1.37f);
  h.frames(1);
  EXPECT_EQ(imageAt(ui().LevelProcess).fillAmount(), 1);
  EXPECT_TRUE(h.live<game::Rotation>()->StopArrov) << "the win check holds the meter";
  EXPECT_TRUE(ui().LeftParticle->activeSelf());
}

TEST_F(LevelScreen, TheBackKeyGoesHomeOnlyFromThePlayfield) {
  enter();
  ui().UiCanvas->setActive(false);  // a panel is up
  h.back();
  EXPECT_EQ(h.world().sceneIndex(), 1);
  ui().UiCanvas->setActive(true);
  // Below 1, so that the frames run by the back key do not set off a win.
  h.prefs().setFloat(keys::FillLevelUi, 0.4f);
  h.back();
  EXPECT_EQ(h.world().sceneIndex(), 0);
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0.4f) << "going home keeps the bar";
  // Two back presses were made but one click is expected in total, so the press ignored while the
  // playfield is hidden must make no sound.
  int clicks = 0;
  for (const auto& s : h.app().recordingAudio()->starts()) clicks += s.clip == "ButtonClick";
  EXPECT_EQ(clicks, 1);
}

TEST_F(LevelScreen, TheHomeButtonAndTheCoinIconSitWhereTheFlowsExpect) {
  enter();
  h.click("UiCanvas/SafeArea/HomeBtn");
  EXPECT_EQ(h.world().sceneIndex(), 0);
  // The button left for the home scene, so the level screen is entered again before its objects
  // are looked up.
  enter();
  // The 5X coins fly to the icon and land when only its 90 units of depth are left.
  eng::GameObject* icon = h.find("UiCanvas/SafeArea/CoinBg/Coin");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(std::abs(icon->position().z), 90);
  ASSERT_NE(h.find("LevelComplateCanvas"), nullptr);
  ASSERT_NE(h.find("CharacterCanvas"), nullptr);
  // The order of the two faces is relied on elsewhere: child 0 is the offer and child 1 the
  // running period, and the progress tests show that coins are doubled while child 1 is active.
  EXPECT_EQ(ui().UiADBtn->childCount(), 2u);
  EXPECT_TRUE(ui().UiADBtn->child(0)->activeSelf()) << "the offer face";
  EXPECT_FALSE(ui().UiADBtn->child(1)->activeSelf()) << "no double-score period";
  EXPECT_EQ(ui().uiText->text, "0 Sec");
}

TEST_F(LevelScreen, RunReactionsKeepOffTheLevelBarAndTheDoubleScoreButton) {
  enter();
  eng::Resources& resources = h.world().resources();
  eng::GameObject* layer = h.find("CharacterCanvas");
  eng::GameObject* popup = resources.spawn("ScoreImage");
  eng::GameObject* emoji = resources.spawn("Emoji-1");
  ASSERT_TRUE(layer && popup && emoji);
  // Popups land anywhere from (-371, -200) to (370, 459) on the layer, at its scale.
  const eng::Vec2 half{popup->size().x / 2, popup->size().y / 2};
  // The corners are widened by half a popup because the range is that of its centre: a popup 100
  // wide at x = -371 reaches to -421. They are then converted to world units to be compared with
  // the bar.
  const eng::Vec3 low = layer->transformPoint({-371 - half.x, -200 - half.y, 0});
  const eng::Vec3 high = layer->transformPoint({370 + half.x, 459 + half.y, 0});
  const Box popups{low.x, low.y, high.x, high.y};
  const Box bar = WorldBox(*h.find("UiCanvas/SafeArea/LevelBar"));
  EXPECT_LT(popups.top, bar.bottom) << "the bar fills in sight while the money flies";
  // The screen is 5.625 units wide and centred on x = 0, the same half width that the celebration
  // test uses.
  EXPECT_GE(popups.left, -2.8125f) << "inside the screen";
  EXPECT_LE(popups.right, 2.8125f) << "inside the screen";
  // The emoji keeps its world place and takes the layer's scale.
  emoji->setParent(layer, true);
  // Set after the parenting, so that the emoji's world size is its own size times the layer's
  // scale.
  emoji->setLocalScale({1, 1, 1});
  EXPECT_FALSE(WorldBox(*emoji).overlaps(WorldBox(*ui().UiADBtn)));
  EXPECT_TRUE(WorldBox(*emoji).overlaps(WorldBox(*ui().Character->child(0)))) << "it pops up by the character";
}

TEST_F(LevelScreen, TheCelebrationRainsOverTheWholeWidth) {
  enter();
  // The confetti of both celebration effects, wherever it sits in them.
  std::vector<Box> rain;
  // A std::function, because the lambda calls itself by name to go down through the children.
  std::function<void(const eng::GameObject&)> collect = [&](const eng::GameObject& o) {
    if (const auto* image = o.getComponent<eng::Image>(); image && image->picture == "fx/confetti")
      rain.push_back(WorldBox(o));
    for (const auto& child : o.children()) collect(*child);
  };
  collect(*ui().LeftParticle);
  collect(*ui().RightParticle);
  ASSERT_FALSE(rain.empty());
  // Every tenth of the screen's width gets some of it, from edge to edge.
  constexpr float kHalfWidth = 2.8125f;
  for (int slice = 0; slice < 10; ++slice) {
    // The middle of each slice: the first is at -2.8125 + 0.28125 = -2.53125, the last at 2.53125,
    // in steps of 0.5625.
    const float x = -kHalfWidth + kHalfWidth * (2 * slice + 1) / 10;
    // Only the horizontal extent counts, so confetti at any height covers its slice.
    const bool covered = std::any_of(rain.begin(), rain.end(), [x](const Box& b) { return b.left <= x && x <= b.right; });
    EXPECT_TRUE(covered) << "no confetti falls at x = " << x;
  }
}

}  // namespace
