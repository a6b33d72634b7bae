// The arrow's swing and the tap that stops it, on the real game scene: the
// scene's speed lands on both ends so the arrow swings back and forth for
// ever; which taps count; what a stop starts and how its timers end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/prefs/pref_store.h"
#include "game/common/first_start.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "tests/kit/game_scene_fixture.h"

namespace {

namespace keys = game::keys;
constexpr int kFps = 60;

// Rounded angle as a signed swing position: 302..360 read as -58..0.
int SignedRounded(float angle) {
  const int r = static_cast<int>(game::RoundHalfEven(angle));
  return r > 180 ? r - 360 : r;
}

class Meter : public kit::GameSceneTest {
 protected:
  void SetUp() override {
    game::runFirstStartStep(h.prefs());
    enter();
  }
  eng::GameObject& arrow() { return meter().gameObject(); }
  eng::GameObject& character() { return *ui().Character->child(0); }
  eng::Animator& animator() { return *character().getComponent<eng::Animator>(); }
  // Holds the arrow at `angle` so the next tap stops it exactly there.
  void holdAt(float angle) {
    meter().Speed = 0;
    arrow().setAngle(angle);
  }
  int clipStarts(const std::string& clip) {
    const auto& starts = h.app().recordingAudio()->starts();
    return static_cast<int>(std::count_if(starts.begin(), starts.end(), [&](const auto& s) { return s.clip == clip; }));
  }
  int copiesOf(const std::string& name) {
    int n = 0;
    for (const auto& root : h.world().sceneRoots())
      if (root->name() == name && !root->isDestroying()) ++n;
    return n;
  }
};

// What the arrow did over some frames, read as signed rounded angles.
struct SwingSeen {
  int lowest = 0, highest = 0;
  std::vector<int> turns;  // the angle at each change of direction
  std::string leftTheSwing;  // the first frame beyond the ends and their slack, if any
};

SwingSeen WatchSwing(kit::GameHarness& h, eng::GameObject& arrow, int frames, int slack) {
  SwingSeen seen;
  int last = SignedRounded(arrow.angle());
  int direction = -1;
  for (int f = 0; f < frames && seen.leftTheSwing.empty(); ++f) {
    h.frames(1);
    const int now = SignedRounded(arrow.angle());
    if (now < -58 - slack || now > 57 + slack)
      seen.leftTheSwing = "frame " + std::to_string(f) + ": the arrow left the swing at " + std::to_string(now);
    const int step = now > last ? 1 : (now < last ? -1 : 0);
    if (step != 0 && step != direction) {
      seen.turns.push_back(last);
      direction = step;
    }
    seen.lowest = std::min(seen.lowest, now);
    seen.highest = std::max(seen.highest, now);
    last = now;
  }
  return seen;
}

TEST_F(Meter, SwingsBetweenBothEndsForSeveralPeriods) {
  // The scene starts the arrow at 57 (set when it is shown) turning down.
  h.world().loadSceneNow(1);
  EXPECT_EQ(SignedRounded(arrow().angle()), 57);
  const int periods = 10;
  const SwingSeen seen = WatchSwing(h, arrow(), periods * 2 * kFps * 2, 0);
  ASSERT_EQ(seen.leftTheSwing, "");
  EXPECT_EQ(seen.lowest, -58);
  EXPECT_EQ(seen.highest, 57);
  ASSERT_GE(seen.turns.size(), static_cast<std::size_t>(2 * periods));
  for (std::size_t i = 0; i < seen.turns.size(); ++i)
    EXPECT_EQ(seen.turns[i], i % 2 == 0 ? -58 : 57) << "turn " << i << " happened away from an end";
}

// Any speed the arrow takes (the scene's, the class default, anything in the
// field's range) swings it between the two ends: it turns back on the frame
// it reaches or passes an end, never more than one step beyond it, and so
// never sweeps the gauge's far side.
TEST_F(Meter, EverySpeedInRangeTurnsBackAtBothEnds) {
  for (const float speed : {0.05f, 0.3f, 1.0f, 1.7f, 1.796875f, 2.5f, 7.0f, 16.0f, 45.0f}) {
    SCOPED_TRACE(speed);
    enter();
    meter().Speed = speed;
    const int oneStep = static_cast<int>(std::ceil(speed)) + 1;  // and the rounding
    const SwingSeen seen = WatchSwing(h, arrow(), static_cast<int>(3 * 2 * 116 / speed) + 10, oneStep);
    EXPECT_EQ(seen.leftTheSwing, "");
    EXPECT_LE(seen.lowest, -58);
    EXPECT_GE(seen.highest, 57);
    EXPECT_GE(seen.turns.size(), 5u);
  }
}

// A swing speed the arrow cannot work with (it would stand still, or run the
// wrong way and never reach its turn) is a content fault: reported with its
// file, object and field, and the arrow swings at its own default; a build
// that checks invariants stops there instead, saying the same.
TEST(MeterContent, ASpeedOutOfRangeIsReportedAndTheGameRunsOnItsDefault) {
  for (const char* speed : {"0", "-1.5", "1e-30", "1e9"}) {
    SCOPED_TRACE(speed);
    kit::TempFolder dir;
    std::filesystem::create_directories(dir.path() / "content");
    for (const char* sub : {"scenes", "resources"})
      std::filesystem::copy(std::filesystem::path(SWING_CONTENT_DIR) / sub, dir.path() / "content" / sub,
                            std::filesystem::copy_options::recursive);
    const auto gameScene = dir.path() / "content" / "scenes" / "game.json";
    std::string text;
    {
      std::ifstream in(gameScene);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find("\"Speed\": 1.796875");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("\"Speed\": 1.796875").size(), std::string("\"Speed\": ") + speed);
    std::ofstream(gameScene) << text;
    const auto r = kit::runGame({"--headless", "--scene", "1", "--frames", "30", "--content-dir",
                                 (dir.path() / "content").string(), "--save-dir", (dir.path() / "save").string()});
    EXPECT_EQ(r.exitCode, eng::kChecksInvariants ? 128 + SIGABRT : 0) << r.err;
    EXPECT_NE(r.err.find("game.json: MeterCanvas/Arrow: Rotation.Speed: out of range: expected a number from "
                         "0.05 to 45"),
              std::string::npos)
        << r.err;
  }
}

TEST_F(Meter, ATapStopsTheArrowForFiveSecondsThenItGoesOnTheSameWay) {
  h.frames(10);  // on the way down
  const float before = arrow().angle();
  h.tap();
  const float stopped = arrow().angle();
  EXPECT_LT(std::remainder(stopped - before, 360.0f), 0) << "the tap frame still turns the arrow";
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_TRUE(meter().IsProgress);
  h.frames(5 * kFps - 1);
  EXPECT_EQ(arrow().angle(), stopped);
  EXPECT_TRUE(meter().StopArrov);
  h.frames(1);  // arrowWaiter lets go at the end of this frame
  EXPECT_FALSE(meter().StopArrov);
  EXPECT_EQ(ui().MeterText->text, "0");
  EXPECT_EQ(arrow().angle(), stopped);
  h.frames(1);
  EXPECT_LT(std::remainder(arrow().angle() - stopped, 360.0f), 0) << "it kept its direction";
}

TEST_F(Meter, ATapOnTheFlipFrameClassifiesTheAngleAfterThatFramesTurn) {
  // Steps this large make the turn of the flip frame cross a zone edge, so a
  // stop read before the turn, or a flip missed, shows on the meter.
  meter().Speed = 17;
  arrow().setAngle(302);  // the far end: the flip turns the arrow up, to 319
  h.tap();
  EXPECT_EQ(SignedRounded(arrow().angle()), -41);
  EXPECT_EQ(ui().MeterText->text, "20") << "302 itself would have failed";

  h.frames(5 * kFps);
  ASSERT_FALSE(meter().StopArrov);
  meter().Speed = 16;
  arrow().setAngle(57);  // the start end: the flip turns the arrow down, to 41
  h.tap();
  EXPECT_EQ(SignedRounded(arrow().angle()), 41);
  EXPECT_EQ(ui().MeterText->text, "20") << "57 fails, and 73 (no flip) is in no zone";
  h.frames(70);
  EXPECT_FALSE(ui().LevelFailed->activeSelf());
}

TEST_F(Meter, AStopOutsideEveryZoneStillHoldsTheArrowAndTheRunFlagUntilTheTimers) {
  ui().MeterText->text = "7";
  arrow().setAngle(70);  // turns to 68.2 on the tap frame: in no zone
  h.tap();
  const float stopped = arrow().angle();
  ASSERT_EQ(SignedRounded(stopped), 68);
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_TRUE(meter().IsProgress);
  EXPECT_EQ(ui().MeterText->text, "7") << "the meter keeps its text";
  EXPECT_EQ(h.find("MagicChargeBlue(Clone)"), nullptr) << "no run, no charge";
  h.frames(4 * kFps - 1);
  EXPECT_TRUE(meter().IsProgress) << "only Waiter clears it";
  h.frames(1);
  EXPECT_FALSE(meter().IsProgress);
  h.frames(kFps - 1);
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_EQ(arrow().angle(), stopped);
  h.frames(1);
  EXPECT_FALSE(meter().StopArrov);
  EXPECT_EQ(ui().MeterText->text, "0");
  EXPECT_FALSE(ui().LevelFailed->activeSelf());
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0);
}

TEST_F(Meter, OnlyAFreshTapOnTheOpenPlayfieldCounts) {
  holdAt(0);
  h.tap();
  ASSERT_EQ(clipStarts("MeterStop"), 1);
  ASSERT_EQ(copiesOf("StarDust(Clone)"), 1);

  // A second tap within the 5 s, whatever the zone now under the arrow.
  arrow().setAngle(50);
  h.frames(60);
  h.tap();
  EXPECT_NE(ui().MeterText->text, "0") << "the run's countdown goes on";
  h.frames(3 * kFps);
  h.tap();
  EXPECT_EQ(clipStarts("MeterStop"), 1);
  EXPECT_EQ(copiesOf("StarDust(Clone)"), 0);
  h.frames(2 * kFps);
  ASSERT_FALSE(meter().StopArrov);
  EXPECT_FALSE(ui().LevelFailed->activeSelf()) << "no failed stop was taken";

  // A press that lands on a button selects it, and the meter leaves it alone.
  eng::FrameInput onButton;
  onButton.pointer.push_back({eng::PointerEvent::Kind::Press, std::nullopt, ui().UiADBtn->path()});
  h.frame(onButton);
  EXPECT_FALSE(meter().StopArrov);
  EXPECT_EQ(clipStarts("MeterStop"), 1);

  // Nor does it count while the play overlay is hidden.
  ui().UiCanvas->setActive(false);
  h.tap();
  EXPECT_FALSE(meter().StopArrov);
  ui().UiCanvas->setActive(true);

  // Back on the open playfield (the press also clears the selection).
  h.tap();
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_EQ(clipStarts("MeterStop"), 2);
}

TEST_F(Meter, TheFirstTapEverRetiresTheHandHint) {
  ASSERT_TRUE(ui().Hand->activeSelf()) << "a fresh install shows the hint";
  h.tap();
  EXPECT_FALSE(ui().Hand->activeSelf());
  EXPECT_EQ(h.prefs().getString(keys::Handfinger), "handxyz");
  enter();
  EXPECT_FALSE(ui().Hand->activeSelf()) << "later visits do not";
  h.frames(5 * kFps);
  h.tap();
  EXPECT_EQ(h.prefs().getString(keys::Handfinger), "handxyz");
}

TEST_F(Meter, EveryStopBurstsAtThePivotForOneSecond) {
  holdAt(50);  // even a failing stop
  h.tap();
  eng::GameObject* burst = h.find("StarDust(Clone)");
  ASSERT_NE(burst, nullptr);
  const eng::Vec3 at = burst->position();
  EXPECT_FLOAT_EQ(at.x, -0.03f);
  EXPECT_FLOAT_EQ(at.y, 2.96f);
  EXPECT_EQ(at.z, 0);
  // The gauge and the arrow turn about the same point.
  EXPECT_NEAR(arrow().position().x, -0.03f, 1e-5);
  EXPECT_NEAR(arrow().position().y, 2.96f, 1e-5);
  h.frames(kFps - 1);
  EXPECT_NE(h.find("StarDust(Clone)"), nullptr);
  h.frames(1);
  EXPECT_EQ(h.find("StarDust(Clone)"), nullptr);
}

struct ZoneLook {
  float angle;
  float speed;
};

TEST_F(Meter, AScoringStopAnimatesTheCharacterUntilTheRunEnds) {
  const ZoneLook zones[] = {{0, 6}, {10, 4}, {20, 3}, {30, 2}, {340, 3}};
  h.prefs().setInt(keys::CharacterLevel, 7);
  for (const ZoneLook& z : zones) {
    enter();
    holdAt(z.angle);
    const std::string what = "stop at " + std::to_string(z.angle);
    ASSERT_EQ(character().name(), "Character7(Clone)");
    h.tap();
    EXPECT_TRUE(animator().enabled) << what;
    EXPECT_EQ(animator().speed, z.speed) << what;
    ASSERT_NE(animator().controller, nullptr) << what;
    EXPECT_EQ(animator().controller->name, "Ch7") << what;
    eng::GameObject* charge = meter().Particles1.get();
    ASSERT_NE(charge, nullptr) << what;
    EXPECT_EQ(charge->name(), "MagicChargeBlue(Clone)");
    EXPECT_EQ(charge->position(), (eng::Vec3{0, 0, 0}));

    h.frames(4 * kFps - 1);
    EXPECT_TRUE(meter().IsProgress) << what;
    h.frames(1);  // Waiter, 4 s after the tap
    EXPECT_FALSE(meter().IsProgress) << what;
    EXPECT_TRUE(meter().Particles1.empty()) << what;
    ASSERT_NE(animator().controller, nullptr) << what;
    EXPECT_EQ(animator().controller->name, "Face7") << what;
    EXPECT_EQ(animator().speed, 1) << what;
  }
}

// After a win the level screen frees the arrow 1.5 s after the player goes
// on, while the winning stop's timers still run: the next stop comes before
// the last one's Waiter. Each charge effect still ends with its run, and the
// one a stop replaces goes at once; none is left behind with nothing
// holding it (in long play they piled up by the thousand).
TEST_F(Meter, EveryChargeEffectEndsEvenWhenTheNextStopComesBeforeItsWaiter) {
  const std::string charge = "MagicChargeBlue(Clone)";
  holdAt(10);
  h.tap();
  ASSERT_EQ(copiesOf(charge), 1);
  int most = 1;
  for (int stop = 0; stop < 3; ++stop) {
    h.frames(2 * kFps);
    meter().StopArrov = false;  // as the level screen's release after a win does
    h.tap();
    most = std::max(most, copiesOf(charge));
  }
  for (int frame = 0; frame < 6 * kFps; ++frame) {
    h.frames(1);
    most = std::max(most, copiesOf(charge));
  }
  EXPECT_EQ(most, 1) << "two charges at once";
  EXPECT_EQ(copiesOf(charge), 0) << "a charge outlived every run";
}

TEST_F(Meter, ACharacterOfAnotherStageKeepsItsControllerThroughARun) {
  const auto* shownWith = animator().controller.get();
  character().setName("Character9(Clone)");  // the stage moved on since it was shown
  holdAt(10);
  h.tap();
  EXPECT_EQ(animator().speed, 4) << "the speed is still the zone's";
  EXPECT_EQ(animator().controller.get(), shownWith);
  h.frames(4 * kFps);
  EXPECT_EQ(animator().controller, nullptr) << "Waiter clears it and gives no face";
  EXPECT_EQ(animator().speed, 4);
}

TEST_F(Meter, AFailedStopOpensTheLosePanelOneSecondLater) {
  h.prefs().setFloat(keys::WinFirstNow, 37.9f);
  holdAt(310);
  h.tap();
  EXPECT_EQ(ui().MeterText->text, "0");
  h.frames(kFps - 1);
  EXPECT_FALSE(ui().LevelFailed->activeSelf());
  EXPECT_TRUE(meter().IsProgress);
  h.frames(1);
  EXPECT_TRUE(ui().LevelFailed->activeSelf());
  EXPECT_FALSE(ui().UiCanvas->activeSelf());
  EXPECT_EQ(ui().FailedText->text, "37 %");
  EXPECT_FLOAT_EQ(ui().playerLose->getComponent<eng::Image>()->fillAmount(), 0.379f);
  EXPECT_EQ(clipStarts("LevelLose"), 1);
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_FALSE(meter().IsProgress);
  // The arrow is let go behind the panel, but no tap reaches it.
  h.frames(4 * kFps);
  EXPECT_FALSE(meter().StopArrov);
  h.tap();
  EXPECT_FALSE(meter().StopArrov);
  EXPECT_TRUE(ui().LevelFailed->activeSelf());
}

}  // namespace

namespace {

// The burst is the same for every stop; the character shows a miss: it
// slumps from the stop until the run's end gives it back its idle face.
TEST_F(Meter, AFailedStopSlumpsTheCharacterUntilTheRunEnds) {
  h.prefs().setInt(keys::CharacterLevel, 4);
  for (const float angle : {50.0f, 310.0f}) {
    enter();
    ASSERT_EQ(character().name(), "Character4(Clone)");
    holdAt(angle);
    h.tap();
    ASSERT_NE(animator().controller, nullptr);
    EXPECT_EQ(animator().controller->motion, "sad") << "stop at " << angle;
    EXPECT_TRUE(animator().enabled);
    h.frames(4 * kFps);  // Waiter, behind the lose panel
    ASSERT_NE(animator().controller, nullptr);
    EXPECT_EQ(animator().controller->name, "Face4");
  }
  EXPECT_EQ(h.logLines("Resources: no animation controller named \"Sad\""), 0);
}

}  // namespace
