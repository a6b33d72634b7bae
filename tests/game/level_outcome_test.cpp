// The level's outcome on the real game scene: a full bar wins exactly one
// level, the win panel counts the percentage up in double precision, the
// continue starts the next level in the same scene; the lose panel's retry
// and home, with the interstitial rule of each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/common/first_start.h"
#include "game/common/pref_keys.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "tests/kit/game_scene_fixture.h"

namespace {

namespace keys = game::keys;
constexpr int kFps = 60;
// Counted from the frame that finds the bar full. A test that fills the bar by hand needs one
// frame more before the win panel is open: 1 + 138 = 139.
constexpr int kCreditFrames = 138;  // 2.3 s
constexpr const char* kContinue = "LevelComplateCanvas/LevelComplate/Panel/ContinueBtn";
constexpr const char* kRetry = "LevelFailedCanvas/LevelFailed/Panel/RetryBtn";
constexpr const char* kLoseHome = "LevelFailedCanvas/LevelFailed/Panel/HomeBtn";

class LevelOutcome : public kit::GameSceneTest {
 protected:
  void SetUp() override { game::runFirstStartStep(h.prefs()); }
  bool enabled(const eng::Ref<eng::GameObject>& o) { return o->getComponent<eng::Button>()->interactable; }
  float fillOf(const eng::Ref<eng::GameObject>& o) { return o->getComponent<eng::Image>()->fillAmount(); }
  int clipStarts(const std::string& clip) { return h.clipStarts(clip); }
  int logLines(const std::string& text) { return h.logLines(text); }
  // Each request of the flows ends in one of the service's two lines.
  int interstitialRequests() { return logLines("Showing interstitial ad.") + logLines("Interstitial ad is not ready yet."); }
  // An interstitial on screen takes every press and pauses the game; the
  // player closes it, and the game goes on from the next frame.
  void closeAnyAd() {
    h.frames(1);
    if (const eng::GameObject* close = h.find("AdOverlay/Close"); close != nullptr && close->activeInHierarchy()) {
      h.click("AdOverlay/Close");
      h.frames(1);
    }
  }
  // Fills the bar and runs until the win panel's count has ended.
  void winAndCount() {
    h.prefs().setFloat(keys::FillLevelUi, 1);
    for (int f = 0; f < 10 * kFps && !enabled(ui().ContinueBtn); ++f) h.frames(1);
    ASSERT_TRUE(enabled(ui().ContinueBtn));
  }
  void failAStop() {
    meter().Speed = 0;
    meter().gameObject().setAngle(50);
    h.tap();
    h.frames(kFps);
    ASSERT_TRUE(ui().LevelFailed->activeSelf());
  }
};

TEST_F(LevelOutcome, AFullBarCreditsExactlyOneLevelHoweverLongItStaysFull) {
  enter([](eng::PrefStore& p) {
    p.setInt(keys::Level, 5);
    p.setInt(keys::levelKey(5), 1);
    p.setInt(keys::CharacterLevel, 7);
  });
  // 360 frames: the credit comes at about the 139th, and the more than 200 left would show a
  // second one. The bar is refilled in the loop because the credit empties it.
  for (int f = 0; f < 6 * kFps; ++f) {
    h.prefs().setFloat(keys::FillLevelUi, 1);
    h.frames(1);
  }
  EXPECT_EQ(h.prefs().getInt(keys::Level), 6);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(5)), 2);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(6)), 1);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(7)), 0);
  EXPECT_EQ(h.prefs().getInt(keys::CharacterLevel), 8);
  EXPECT_TRUE(ui().WinBool);
  EXPECT_EQ(clipStarts("LevelWin"), 1) << "one celebration";
}

// One win, one credit, whenever the win panel closes: a 5X reward that lands
// while the panel still counts (a video started during the celebration and
// watched to its end behind it) closes the panel early, and nothing of that
// win is left to credit the next level too.
TEST_F(LevelOutcome, AWinPanelClosedWhileItCountsLeavesNoSecondCredit) {
  enter([](eng::PrefStore& p) { p.setInt(keys::Level, 5); });
  h.prefs().setFloat(keys::FillLevelUi, 1);
  h.frames(2 * kFps);
  EXPECT_EQ(ui().runningSequences(), 1u) << "one win sequence while the bar reads full";
  h.frames(kCreditFrames - 2 * kFps + 1);
  ASSERT_TRUE(ui().LevelComplate->activeSelf());
  ASSERT_EQ(h.prefs().getInt(keys::Level), 6);
  ui().OnContinueBtnX();  // what the 5X reward does with an open panel
  h.frames(3 * kFps);
  EXPECT_EQ(h.prefs().getInt(keys::Level), 6);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(7)), 0);
  EXPECT_FALSE(ui().LevelComplate->activeSelf());
  EXPECT_TRUE(ui().UiCanvas->activeSelf());
  EXPECT_EQ(clipStarts("LevelWin"), 1);
}

// A save can hold any value (a script's set-pref, a hand edit): a count at
// the largest int stays there, said once, where a step past it would be
// undefined (and wrap to a negative level); a percentage no int holds shows
// at the int's bound.
TEST_F(LevelOutcome, SavedCountsAtTheLargestIntStayThereAndAreLoggedOnce) {
  constexpr int kLargest = 2147483647;
  enter([](eng::PrefStore& p) {
    p.setInt(keys::Level, kLargest);
    p.setInt(keys::CharacterLevel, kLargest);
    // Fits a float but is far beyond an int, where a plain cast would be undefined.
    p.setFloat(keys::WinFirstNow, 3e38f);
  });
  h.prefs().setFloat(keys::FillLevelUi, 1);
  // One frame to notice the bar, 138 to the credit and one to spare. The count starts a second
  // later, so the text still shows the saved percentage.
  h.frames(kCreditFrames + 2);
  EXPECT_TRUE(ui().WinBool);
  EXPECT_EQ(h.prefs().getInt(keys::Level), kLargest);
  // A level that is won normally goes to 2 and the next one to 1. Here both are the same key, and
  // it has to end at 1 or there would be no level left to play.
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(kLargest)), 1) << "still the level to play";
  EXPECT_EQ(h.prefs().getInt(keys::CharacterLevel), kLargest);
  EXPECT_EQ(ui().CompleteText->text, "2147483647 %");
  EXPECT_EQ(logLines("Save: Level: already at 2147483647; it stays there"), 1);
  EXPECT_EQ(logLines("Save: CharacterLevel: already at 2147483647; it stays there"), 1);

  enter([](eng::PrefStore& p) { p.setInt(keys::AdsRty, kLargest); });  // the level again, to lose it
  failAStop();
  h.click(kRetry);
  h.frames(2);
  EXPECT_EQ(h.prefs().getInt(keys::AdsRty), kLargest);
  EXPECT_EQ(logLines("Save: adsRty: already at 2147483647; it stays there"), 1);
}

TEST_F(LevelOutcome, TheLastStageIsFollowedByTheFirst) {
  // Both start at 30 but part ways at the win: the level number goes on to 31, while the character
  // number wraps to 1.
  enter([](eng::PrefStore& p) {
    p.setInt(keys::Level, 30);
    p.setInt(keys::CharacterLevel, 30);
  });
  winAndCount();
  EXPECT_EQ(h.prefs().getInt(keys::Level), 31);
  EXPECT_EQ(h.prefs().getInt(keys::CharacterLevel), 1);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(30)), 2);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(31)), 1);
  h.click(kContinue);
  h.frames(1);
  EXPECT_EQ(ui().Character->child(0)->name(), "Character1(Clone)");
}

TEST_F(LevelOutcome, AScoringRunThatFillsTheBarIsStoppedAndCelebrated) {
  enter();
  // Just short of full, so that the scoring run itself tips the bar over and the win has to
  // interrupt a run in progress.
  h.prefs().setFloat(keys::FillLevelUi, 0.99f);
  meter().Speed = 0;
  meter().gameObject().setAngle(0);
  h.tap();
  ASSERT_TRUE(meter().Particles1);
  // Finds the frame on which the celebration starts; -1 means it was not seen within two seconds.
  int t0 = -1;
  for (int f = 1; f < 2 * kFps && t0 < 0; ++f) {
    h.frames(1);
    if (ui().LeftParticle->activeSelf()) t0 = f;
  }
  ASSERT_GT(t0, 0) << "the bar never read full";
  // A run adds in steps and may overshoot 1, so the exact value is kept: one further step of the
  // run would change it.
  const float fillAtWin = h.prefs().getFloat(keys::FillLevelUi);
  EXPECT_GE(fillAtWin, 1.0f);
  EXPECT_TRUE(ui().RightParticle->activeSelf());
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_FALSE(meter().IsProgress);
  EXPECT_TRUE(meter().Particles1.empty()) << "the charge effect ends with the win";
  EXPECT_EQ(ui().Character->child(0)->getComponent<eng::Animator>()->controller, nullptr);
  EXPECT_EQ(clipStarts("LevelWin"), 1);
  h.frames(1);
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), fillAtWin) << "the run ended at its next tick";

  // One frame has passed since the celebration began, so these 136 make 137 and the panel must
  // still be closed. The single frame below is the 138th, on which the panel, the credit and the
  // emptied bar arrive together.
  h.frames(kCreditFrames - 2);
  EXPECT_FALSE(ui().LevelComplate->activeSelf());
  EXPECT_EQ(h.prefs().getInt(keys::Level), 1) << "nothing is credited during the celebration";
  h.frames(1);
  EXPECT_TRUE(ui().LevelComplate->activeSelf());
  EXPECT_FALSE(ui().UiCanvas->activeSelf());
  EXPECT_EQ(h.prefs().getInt(keys::Level), 2);
  EXPECT_EQ(h.prefs().getInt(keys::CharacterLevel), 2);
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0);
  EXPECT_EQ(ui().CompleteText->text, "0 %");
  EXPECT_EQ(fillOf(ui().PlayerWin), 0);
}

TEST_F(LevelOutcome, TheWinPercentageCountsUpByTenInDoublePrecision) {
  enter();
  h.prefs().setFloat(keys::FillLevelUi, 1);
  h.frames(kCreditFrames + 1);
  ASSERT_TRUE(ui().LevelComplate->activeSelf());
  ASSERT_EQ(ui().CompleteText->text, "0 %");
  h.frames(kFps);  // WinnerWaiter: the count starts a second after the panel

  std::vector<std::string> shown;
  double count = 0;
  for (int step = 1; step <= 101; ++step) {
    EXPECT_FALSE(enabled(ui().ContinueBtn)) << "step " << step;
    EXPECT_FALSE(enabled(ui().AdWinBtn)) << "step " << step;
    h.frames(1);
    count += 0.1;
    shown.push_back(ui().CompleteText->text);
    EXPECT_EQ(shown.back(), std::to_string(static_cast<int>(count)) + " %") << "step " << step;
    EXPECT_EQ(fillOf(ui().PlayerWin), static_cast<float>(count / 100)) << "step " << step;
  }
  EXPECT_EQ(shown.front(), "0 %");
  EXPECT_EQ(shown[99], "9 %") << "a hundred steps of 0.1 stay just below 10";
  EXPECT_EQ(shown.back(), "10 %");
  EXPECT_FALSE(enabled(ui().ContinueBtn));
  h.frames(1);  // the step after: the count ends
  EXPECT_TRUE(enabled(ui().ContinueBtn));
  EXPECT_TRUE(enabled(ui().AdWinBtn));
  EXPECT_EQ(ui().CompleteText->text, "10 %");
  EXPECT_EQ(h.prefs().getFloat(keys::WinFirstCount), 20);
  EXPECT_EQ(h.prefs().getFloat(keys::WinFirstNow), static_cast<float>(count));
  EXPECT_NEAR(h.prefs().getFloat(keys::WinFirstNow), 10.1, 1e-5);

  // The second win opens at 10 % and counts to 20 %.
  h.click(kContinue);
  closeAnyAd();
  h.frames(2 * kFps);
  winAndCount();
  EXPECT_EQ(ui().CompleteText->text, "20 %");
  EXPECT_EQ(h.prefs().getFloat(keys::WinFirstCount), 30);
}

TEST_F(LevelOutcome, PastOneHundredPercentTheCountStartsOver) {
  // The state ten wins lead to: the goal is 20 after the first, 30 after the second and so 110
  // after the tenth.
  enter([](eng::PrefStore& p) {
    p.setFloat(keys::WinFirstCount, 110);
    p.setFloat(keys::WinFirstNow, 100.1f);
  });
  h.prefs().setFloat(keys::FillLevelUi, 1);
  h.frames(kCreditFrames + 1);
  EXPECT_EQ(ui().CompleteText->text, "100 %");
  // Sixty frames of waiting, then one step. That step puts the count back without touching the
  // text, so "0 %" appears a frame later, when the sum is 0.1.
  h.frames(kFps + 1);  // the first step resets
  EXPECT_EQ(logLines("else"), 1);
  EXPECT_EQ(ui().CompleteText->text, "100 %") << "the resetting step changes no display";
  h.frames(1);
  EXPECT_EQ(ui().CompleteText->text, "0 %");
  for (int f = 0; f < 5 * kFps && !enabled(ui().ContinueBtn); ++f) h.frames(1);
  EXPECT_EQ(ui().CompleteText->text, "10 %");
  // The same end values as a first win, so the next round starts from an ordinary save.
  EXPECT_EQ(h.prefs().getFloat(keys::WinFirstCount), 20);
  EXPECT_NEAR(h.prefs().getFloat(keys::WinFirstNow), 10.1, 1e-5);
}

TEST_F(LevelOutcome, ContinueShowsTheNextStageAndReleasesTheArrowAfterOneAndAHalfSeconds) {
  enter();
  winAndCount();
  const int adsBefore = interstitialRequests();
  const int clicksBefore = clipStarts("ButtonClick");
  h.click(kContinue);
  EXPECT_FALSE(ui().LevelComplate->activeSelf());
  EXPECT_TRUE(ui().UiCanvas->activeSelf());
  EXPECT_FALSE(ui().LeftParticle->activeSelf());
  EXPECT_FALSE(ui().RightParticle->activeSelf());
  EXPECT_EQ(interstitialRequests(), adsBefore + 1) << "every continue after a win asks for one";
  EXPECT_EQ(clipStarts("ButtonClick"), clicksBefore + 1);
  EXPECT_FALSE(enabled(ui().ContinueBtn));
  EXPECT_FALSE(enabled(ui().AdWinBtn));
  EXPECT_FALSE(ui().WinBool);
  ASSERT_EQ(ui().Character->childCount(), 1u) << "the old copy went at the end of the frame";
  EXPECT_EQ(ui().Character->child(0)->name(), "Character2(Clone)");

  // The interstitial is up: the game is paused under it, and its 1.5 s
  // count from the continue only once the player has closed it.
  const float held = meter().gameObject().angle();
  h.frames(3 * kFps);
  EXPECT_TRUE(meter().StopArrov);
  ASSERT_TRUE(h.find("AdOverlay/Close")->activeInHierarchy());
  h.click("AdOverlay/Close");
  h.frames(90 - 1);
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_EQ(meter().gameObject().angle(), held);
  h.frames(1);
  EXPECT_FALSE(meter().StopArrov);
  h.frames(1);
  EXPECT_NE(meter().gameObject().angle(), held) << "the next level is played in the same scene";
  EXPECT_EQ(h.world().sceneIndex(), 1);
}

TEST_F(LevelOutcome, TheRewardedContinueClosesThePanelWithoutAnAdOrAClick) {
  enter();
  winAndCount();
  const int adsBefore = interstitialRequests();
  const int clicksBefore = clipStarts("ButtonClick");
  // Called directly, with no button press, so a click sound or an ad request could come from
  // nowhere but this method.
  ui().OnContinueBtnX();
  EXPECT_FALSE(ui().LevelComplate->activeSelf());
  EXPECT_TRUE(ui().UiCanvas->activeSelf());
  EXPECT_TRUE(ui().LeftParticle->activeSelf()) << "the particles are left as they are";
  EXPECT_EQ(interstitialRequests(), adsBefore);
  EXPECT_EQ(clipStarts("ButtonClick"), clicksBefore);
  h.frames(90);
  EXPECT_FALSE(meter().StopArrov);
}

TEST_F(LevelOutcome, EverySecondRetryShowsAnInterstitial) {
  enter();
  // Indexed from 0 while retries count from 1: the 2nd and 4th ask for an ad.
  const bool expectAd[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    failAStop();
    const int before = interstitialRequests();
    // Half full, so that the zero checked below can be told from a bar that was never touched.
    h.prefs().setFloat(keys::FillLevelUi, 0.5f);
    h.click(kRetry);
    EXPECT_EQ(h.prefs().getInt(keys::AdsRty), i + 1);
    EXPECT_EQ(interstitialRequests() - before, expectAd[i] ? 1 : 0) << "retry " << i + 1;
    EXPECT_EQ(h.world().sceneIndex(), 1);
    // An overlay left open would swallow the tap of the next round's failAStop().
    closeAnyAd();
    EXPECT_FALSE(ui().LevelFailed->activeSelf()) << "a fresh level screen";
    EXPECT_TRUE(ui().UiCanvas->activeSelf());
    EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0);
  }
}

TEST_F(LevelOutcome, HomeFromTheLosePanelAlwaysAsksForAnAdAndKeepsTheLevel) {
  // A level other than 1, so that both a reset and an unearned step would show.
  enter([](eng::PrefStore& p) { p.setInt(keys::Level, 9); });
  failAStop();
  const int before = interstitialRequests();
  h.prefs().setFloat(keys::FillLevelUi, 0.5f);
  h.click(kLoseHome);
  EXPECT_EQ(interstitialRequests(), before + 1);
  EXPECT_EQ(h.world().sceneIndex(), 0);
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0);
  EXPECT_EQ(h.prefs().getInt(keys::Level), 9);
}

}  // namespace

namespace {

// Leaving while the celebration plays: the bar was full, so the level is won
// however the screen ends; the win panel and its count go with the screen.
enum class Leave { HomeButton, BackKey, AppClosed };
std::string nameOf(Leave leave) {
  switch (leave) {
    case Leave::HomeButton: return "HomeButton";
    case Leave::BackKey: return "BackKey";
    case Leave::AppClosed: return "AppClosed";
  }
  return "?";
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Leave;
// without it a failure would print the raw value.
void PrintTo(Leave leave, std::ostream* os) { *os << nameOf(leave); }
// LevelOutcome already derives from Test, so the parameter comes from the interface alone;
// TestWithParam would bring in a second Test base.
class LeavingTheCelebration : public LevelOutcome, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingTheCelebration, StillCreditsTheWonLevelOnce) {
  enter([](eng::PrefStore& p) {
    p.setInt(keys::Level, 4);
    p.setInt(keys::levelKey(4), 1);
    p.setInt(keys::CharacterLevel, 4);
  });
  h.prefs().setFloat(keys::FillLevelUi, 1);
  // 69 frames, half of the celebration: the win has been noticed but not yet credited.
  h.frames(kCreditFrames / 2);
  ASSERT_TRUE(ui().LeftParticle->activeSelf()) << "celebrating";
  ASSERT_FALSE(ui().WinBool) << "still celebrating";
  const float percent = h.prefs().getFloat(keys::WinFirstNow);
  switch (GetParam()) {
    case Leave::HomeButton: h.click("UiCanvas/SafeArea/HomeBtn"); break;
    case Leave::BackKey: h.back(); break;
    case Leave::AppClosed: h.restart({}); break;
  }
  h.frames(2);
  EXPECT_EQ(h.prefs().getInt(keys::Level), 5);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(4)), 2);
  EXPECT_EQ(h.prefs().getInt(keys::levelKey(5)), 1);
  EXPECT_EQ(h.prefs().getInt(keys::CharacterLevel), 5);
  EXPECT_EQ(h.prefs().getFloat(keys::FillLevelUi), 0);
  EXPECT_EQ(h.prefs().getFloat(keys::WinFirstNow), percent) << "the percentage counts only on the win panel";

  // Back on the level screen: the next level, and nothing credited twice.
  h.world().loadSceneNow(1);
  // Longer than the 2.3 seconds to a credit, so a bar still full from before the exit would show
  // up as level 6.
  h.frames(4 * kFps);
  EXPECT_EQ(h.prefs().getInt(keys::Level), 5);
  EXPECT_FALSE(ui().LevelComplate->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(LevelOutcome, LeavingTheCelebration,
                         ::testing::Values(Leave::HomeButton, Leave::BackKey, Leave::AppClosed),
                         [](const auto& info) { return nameOf(info.param); });

TEST_F(LevelOutcome, LeavingAfterTheCreditOrWithoutAWinCreditsNothingMore) {
  enter([](eng::PrefStore& p) { p.setInt(keys::Level, 3); });
  h.click("UiCanvas/SafeArea/HomeBtn");  // no celebration
  h.frames(1);
  EXPECT_EQ(h.prefs().getInt(keys::Level), 3);
  h.world().loadSceneNow(1);
  h.frames(1);
  h.prefs().setFloat(keys::FillLevelUi, 1);
  h.frames(kCreditFrames + 2);
  ASSERT_TRUE(ui().WinBool);
  // The scene is changed directly, with the credit already given; an exit that credited again
  // would make it 5.
  h.world().loadSceneNow(0);  // leaving from the win panel
  h.frames(1);
  EXPECT_EQ(h.prefs().getInt(keys::Level), 4) << "one level per win";
}

// A double click on PLAY or RETRY: the second press reaches the level screen
// on its first frame and must not stop the arrow there (the fail zone).
class DoubleClick : public LevelOutcome, public ::testing::WithParamInterface<const char*> {};

TEST_P(DoubleClick, TheSecondPressDoesNotStopTheArrowButALaterTapDoes) {
  // Compared as a string, since == on two const char* would compare addresses.
  if (std::string(GetParam()) == "retry") {
    enter();
    failAStop();
    h.click(kRetry);
  } else {
    h.frames(2);
    h.click("HomeCanvas/PlayBtn");
  }
  ASSERT_EQ(h.world().sceneIndex(), 1);
  // The retry case has already stopped the arrow once, so the sound is compared with this count
  // and not with zero.
  const int stopsBefore = clipStarts("MeterStop");
  h.tap();  // the level screen's first frame
  EXPECT_FALSE(meter().StopArrov) << "the arrow swings on";
  EXPECT_EQ(clipStarts("MeterStop"), stopsBefore);
  // A third of a second: by then the screen must accept taps again.
  h.frames(20);
  h.tap();
  EXPECT_TRUE(meter().StopArrov) << "a tap of the player's own still stops it";
}

INSTANTIATE_TEST_SUITE_P(LevelOutcome, DoubleClick, ::testing::Values("play", "retry"));

}  // namespace
