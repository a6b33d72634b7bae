// The rewarded bonuses on the real game scene, with the reward callback
// driven as the ad service drives it: the 5X button and its coin burst, the
// double-score button and its countdown, the offline notices, and a reward
// callback that ends on a screen without a level screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_device.h"
#include "engine/backend/headless/recording_audio.h"
#include "engine/scene_loading/resources.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/common/first_start.h"
#include "game/common/pref_keys.h"
#include "game/home/store_btn_script.h"
#include "game/level/ad_double_score_timer.h"
#include "game/level/coin_mover.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "game/services/pending_rewards.h"
#include "tests/kit/game_scene_fixture.h"
#include "tests/kit/prefs_support.h"

#include <adsdk/sdk.h>

namespace {

namespace keys = game::keys;
using game::ADDoubeScoreTimer;
using game::UiManager;
using kit::GameHarness;
using kit::HarnessOptions;

constexpr int kFps = 60;
constexpr const char* k5X = "LevelComplateCanvas/LevelComplate/Panel/AdWinBtn";
constexpr const char* kContinue = "LevelComplateCanvas/LevelComplate/Panel/ContinueBtn";
constexpr const char* kDoubleBtn = "UiCanvas/SafeArea/UiADBtn";
constexpr const char* kCounterIcon = "UiCanvas/SafeArea/CoinBg/Coin";

class Rewards : public kit::GameSceneTest {
 protected:
  void SetUp() override {
    game::runFirstStartStep(h.prefs());
    // The network fills no full-screen ad here: every video request ends
    // unshown and the tests pay it themselves, as the service would, and no
    // interstitial after a continue takes the presses that follow (the
    // service's own flows are in services_ads_test).
    ASSERT_FALSE(h.app().ads().setKnob("rewarded.fill", "0"));
    ASSERT_FALSE(h.app().ads().setKnob("interstitial.fill", "0"));
  }
  float coins() { return h.prefs().getFloat(keys::Coin); }
  // The ad service's part: the player has watched the video to its end.
  void videoEarned() { game::payPendingRewards(h.world()); }
  game::PendingRewards& pending() { return game::pendingRewards(h.world()); }
  int clipStarts(const std::string& clip) { return h.clipStarts(clip); }
  int logLines(const std::string& text) { return h.logLines(text); }
  int videoRequests() { return logLines("Show Reward Ad Video"); }
  std::vector<eng::GameObject*> flyingCoins() {
    std::vector<eng::GameObject*> out;
    if (eng::GameObject* layer = h.find("CharacterCanvas"))
      for (const auto& c : layer->children())
        if (c->name() == "coin(Clone)" && !c->isDestroying()) out.push_back(c.get());
    return out;
  }
  bool enabled(const char* path) { return h.find(path)->getComponent<eng::Button>()->interactable; }
  // Fills the bar and runs until the win panel's buttons can be pressed.
  void winAndCount() {
    h.prefs().setFloat(keys::FillLevelUi, 1);
    for (int f = 0; f < 10 * kFps && !enabled(kContinue); ++f) h.frames(1);
    ASSERT_TRUE(enabled(kContinue));
  }
  void scoringStop() {
    meter().Speed = 0;
    meter().gameObject().setAngle(0);  // zone 100
    h.tap();
    ASSERT_TRUE(meter().IsProgress);
  }
  bool runningFace() { return ui().UiADBtn->child(1)->activeSelf(); }
  bool offerFace() { return ui().UiADBtn->child(0)->activeSelf(); }
  std::string countdown() { return ui().uiText->text; }
  // A frame that takes no game time: the countdown stays where a test put it.
  void stillFrame() { h.world().runFrame({}, 0); }
};

// --- the 5X bonus ----------------------------------------------------------------

TEST_F(Rewards, FiveXOfflineShowsTheNoticeForOneSecondAndPaysNothing) {
  enter();
  winAndCount();
  h.app().headlessDevice().setOnline(false);
  const float before = coins();
  const int alerts = clipStarts("NetworkAlert");
  h.click(k5X);
  EXPECT_FALSE(ui().LeftParticle->activeSelf());
  EXPECT_FALSE(ui().RightParticle->activeSelf());
  eng::GameObject* notice = h.find("LevelComplateCanvas/NoInternet(Clone)");
  ASSERT_NE(notice, nullptr) << "the notice sits on the win panel's canvas";
  EXPECT_EQ(clipStarts("NetworkAlert"), alerts + 1);
  EXPECT_FALSE(pending().isShoe5xvideo);
  EXPECT_EQ(videoRequests(), 0);
  h.frames(kFps - 2);
  EXPECT_NE(h.find("LevelComplateCanvas/NoInternet(Clone)"), nullptr) << "shown for the whole second";
  h.frames(2);
  EXPECT_EQ(h.find("LevelComplateCanvas/NoInternet(Clone)"), nullptr);
  h.frames(kFps);
  EXPECT_TRUE(ui().LevelComplate->activeSelf()) << "the win panel stays";
  EXPECT_EQ(coins(), before);
  EXPECT_TRUE(flyingCoins().empty());
}

TEST_F(Rewards, FiveXPaysOneHundredCoinsOncePerWonLevelWithABurstOfFifty) {
  enter();
  winAndCount();
  const float before = coins();
  const int level = h.prefs().getInt(keys::Level);
  h.click(k5X);
  ASSERT_TRUE(pending().isShoe5xvideo);
  EXPECT_EQ(videoRequests(), 1);
  videoEarned();
  EXPECT_FALSE(pending().isShoe5xvideo);
  EXPECT_FALSE(ui().LevelComplate->activeSelf()) << "the win panel closes at once";
  EXPECT_TRUE(ui().UiCanvas->activeSelf());
  h.frames(kFps / 2 - 1);
  EXPECT_TRUE(flyingCoins().empty()) << "the coins fly after half a second";
  EXPECT_EQ(coins(), before);
  h.frames(1);
  EXPECT_EQ(flyingCoins().size(), 50u) << "fifty coins in one frame";
  EXPECT_EQ(coins(), before + 100) << "in one step";
  EXPECT_EQ(clipStarts("Coin5x"), 1);

  // The same level's bonus again, however it comes: the cue, no coins.
  for (int again = 0; again < 3; ++again) {
    pending().isShoe5xvideo = true;
    videoEarned();
    h.frames(kFps);
  }
  EXPECT_EQ(coins(), before + 100);
  EXPECT_EQ(clipStarts("Coin5x"), 4);
  EXPECT_EQ(h.prefs().getInt(keys::Level), level) << "paying closes no second win";

  // Every coin reaches the counter on the real scene and is gone.
  h.frames(3 * kFps);
  EXPECT_TRUE(flyingCoins().empty());
  EXPECT_EQ(coins(), before + 100) << "the flight pays nothing";

  // The next won level has its own bonus.
  winAndCount();
  pending().isShoe5xvideo = true;
  videoEarned();
  h.frames(kFps);
  EXPECT_EQ(coins(), before + 200);
}

TEST_F(Rewards, AStale5XPaidInTheNextLevelLeavesThatLevelsPlayAlone) {
  enter();
  winAndCount();
  h.click(k5X);  // no video shown: the flag stays set
  ASSERT_TRUE(pending().isShoe5xvideo);
  h.click(kContinue);
  h.frames(2 * kFps);
  h.prefs().setFloat(keys::FillLevelUi, 0.4f);
  scoringStop();
  const eng::GameObject* character = ui().Character->child(0);
  const float before = coins();
  h.click(kDoubleBtn);
  ASSERT_TRUE(pending().isminvideo);
  videoEarned();  // the double-score video pays both
  h.frames(kFps / 2);
  EXPECT_EQ(flyingCoins().size(), 50u);
  EXPECT_GE(coins(), before + 100);
  EXPECT_FALSE(pending().isShoe5xvideo);
  EXPECT_FALSE(pending().isminvideo);
  EXPECT_TRUE(runningFace());
  EXPECT_EQ(logLines("timerStart"), 1);
  // The run goes on as it was: same character, the arrow held by the run,
  // the bar still filling from where it stood.
  h.frames(kFps + kFps / 2);
  EXPECT_EQ(ui().Character->child(0), character);
  EXPECT_TRUE(meter().StopArrov);
  EXPECT_GT(h.prefs().getFloat(keys::FillLevelUi), 0.4f);
}

// --- the double-score bonus --------------------------------------------------------

TEST_F(Rewards, TheDoubleScoreButtonAsksForAVideoOnlyWithoutAPeriod) {
  enter();
  const int clicks = clipStarts("ButtonClick");
  h.click(kDoubleBtn);
  EXPECT_TRUE(pending().isminvideo);
  EXPECT_EQ(clipStarts("ButtonClick"), clicks + 1);
  EXPECT_EQ(videoRequests(), 1);
  videoEarned();
  h.frames(1);
  ASSERT_TRUE(runningFace());
  EXPECT_FALSE(offerFace());
  EXPECT_EQ(countdown(), "60 Sec");

  // During the period: nothing at all, no cue.
  h.click(kDoubleBtn);
  h.frames(1);
  EXPECT_FALSE(pending().isminvideo);
  EXPECT_EQ(clipStarts("ButtonClick"), clicks + 1);
  EXPECT_EQ(videoRequests(), 1);
  // A stray second payment does not restart the period.
  h.frames(kFps);
  pending().isminvideo = true;
  videoEarned();
  EXPECT_LT(ADDoubeScoreTimer::timer(h.world()), 59.5f);
  EXPECT_TRUE(pending().isminvideo) << "still owed: it was not paid";
}

TEST_F(Rewards, TheDoubleScoreButtonOfflineShowsItsNoticeAboveTheCharacter) {
  enter();
  h.app().headlessDevice().setOnline(false);
  const int alerts = clipStarts("NetworkAlert");
  h.click(kDoubleBtn);
  eng::GameObject* notice = h.find("CharacterCanvas/NoInternet2x(Clone)");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->localPosition(), (eng::Vec3{32, 798, 0}));
  EXPECT_FLOAT_EQ(notice->lossyScale().x, 1.0f / 192) << "drawn at the screen's size, whatever the layer's scale";
  EXPECT_EQ(clipStarts("NetworkAlert"), alerts + 1);
  EXPECT_FALSE(pending().isminvideo);
  EXPECT_EQ(videoRequests(), 0);
  h.frames(kFps);
  EXPECT_EQ(h.find("CharacterCanvas/NoInternet2x(Clone)"), nullptr);
}

TEST_F(Rewards, TheCountdownShowsWholeSecondsRoundedHalfToEven) {
  enter();
  struct Case {
    float left;
    const char* shown;
  };
  for (const Case c : {Case{59.5f, "60 Sec"}, Case{58.5f, "58 Sec"}, Case{42.3f, "42 Sec"}, Case{0.5f, "0 Sec"},
                       Case{1.5f, "2 Sec"}}) {
    ADDoubeScoreTimer::timer(h.world()) = c.left;
    stillFrame();
    EXPECT_EQ(countdown(), c.shown) << c.left;
    EXPECT_TRUE(runningFace()) << c.left;
  }
}

TEST_F(Rewards, APeriodThatEndsOnScreenPutsTheOfferFaceBackOnce) {
  enter();
  ui().XMinVideoAfter();
  ADDoubeScoreTimer::timer(h.world()) = 0.02f;
  h.frames(1);
  EXPECT_TRUE(runningFace()) << "a hair of the period is left";
  // The countdown and the screen each take their turn in the frame, in
  // either order: the face is back within a frame of the period's end.
  int frames = 0;
  for (; runningFace() && frames < 5; ++frames) h.frames(1);
  EXPECT_LE(frames, 2);
  EXPECT_TRUE(offerFace());
  EXPECT_EQ(countdown(), "0 Sec");
  // Put back once: a face hidden by something else later stays hidden.
  ui().UiADBtn->child(0)->setActive(false);
  h.frames(3);
  EXPECT_FALSE(offerFace());
  // Without a period it rests at 0 and minus one frame, in turn; never lower.
  EXPECT_LE(ADDoubeScoreTimer::timer(h.world()), 0.0f);
  EXPECT_GE(ADDoubeScoreTimer::timer(h.world()), -1.0f / kFps - 1e-6f);
}

TEST_F(Rewards, ARunPaysDoubleCoinsDuringThePeriod) {
  struct Case {
    bool period;
    float perTick;
  };
  for (const Case c : {Case{false, 0.025f}, Case{true, 0.05f}}) {
    SCOPED_TRACE(c.period ? "period" : "no period");
    enter();
    if (c.period) ui().XMinVideoAfter();
    h.frames(1);
    scoringStop();
    h.frames(kFps);
    const float before = coins();
    h.frames(1);
    EXPECT_NEAR(coins() - before, c.perTick, 1e-4);
  }
}

TEST_F(Rewards, ThePeriodSurvivesSceneChangesWithOneTimer) {
  enter();
  ui().XMinVideoAfter();
  h.frames(kFps);
  h.world().loadSceneNow(0);
  h.frames(kFps);
  h.world().loadSceneNow(1);
  h.frames(1);
  EXPECT_TRUE(runningFace());
  EXPECT_EQ(countdown(), "58 Sec");
  int timers = 0;
  for (const auto* roots : {&h.world().sceneRoots(), &h.world().persistentRoots()})
    for (const auto& r : *roots) timers += r->getComponent<ADDoubeScoreTimer>() != nullptr;
  EXPECT_EQ(timers, 1) << "the copies of both scenes removed themselves";
  EXPECT_NEAR(h.prefs().getFloat(keys::TimerDouble), ADDoubeScoreTimer::timer(h.world()), 1e-6);
}

TEST_F(Rewards, APeriodLeftInTheSaveRunsOnAfterARestart) {
  h.prefs().setFloat(keys::TimerDouble, 42.3f);
  HarnessOptions gameScene;
  gameScene.scene = 1;
  h.restart(gameScene);
  h.frames(1);
  EXPECT_TRUE(runningFace()) << "at once, on the first frame";
  EXPECT_FALSE(offerFace());
  EXPECT_EQ(countdown(), "42 Sec");
  h.frames(kFps);
  EXPECT_EQ(countdown(), "41 Sec");
}

// The save's file as it stands on disk, once what the frames wrote is committed.
std::string saveBytes(GameHarness& h) {
  h.prefs().flush();
  const auto file = h.saveDir() / "prefs.sqlite3";
  return kit::readFile(file) + kit::readFile(file.string() + "-wal");
}

// Without a period the countdown has nothing to keep: once the store says
// so (0 or below) it writes nothing, so an idle screen costs the disk
// nothing. A restart still finds what it found when every frame was written.
TEST_F(Rewards, WithoutAPeriodTheCountdownWritesNothingAndARestartShowsTheSame) {
  const struct {
    const char* name;
    float stored;     // "TimerDouble" at the start; 0: never written
    bool runningAfter;  // after 2 s of play
  } cases[] = {{"never started", 0, false}, {"ends within the first second", 0.5f, false},
               {"still running", 42.3f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness fresh;
    GameHarness& g = fresh;
    game::runFirstStartStep(g.prefs());
    if (c.stored > 0) g.prefs().setFloat(keys::TimerDouble, c.stored);
    g.world().loadSceneNow(1);
    g.frames(2 * kFps);
    EXPECT_EQ(g.prefs().hasKey(keys::TimerDouble), c.stored > 0);
    if (c.stored > 0) {
      EXPECT_EQ(g.prefs().getFloat(keys::TimerDouble) > 0, c.runningAfter);
    }
    std::string before = saveBytes(g);
    g.frames(2 * kFps);
    EXPECT_EQ(saveBytes(g) == before, !c.runningAfter) << "idle frames of the level screen wrote the save";
    g.world().loadSceneNow(0);  // the home screen, idle
    g.frames(1);
    before = saveBytes(g);
    g.frames(2 * kFps);
    EXPECT_EQ(saveBytes(g) == before, !c.runningAfter) << "idle frames of the home screen wrote the save";

    HarnessOptions gameScene;
    gameScene.scene = 1;
    g.restart(gameScene);
    g.frames(1);
    EXPECT_EQ(g.live<UiManager>()->UiADBtn->child(1)->activeSelf(), c.runningAfter);
    EXPECT_EQ(g.live<UiManager>()->uiText->text, c.runningAfter ? "36 Sec" : "0 Sec");
  }
}

// --- the shared callback off the level screen ----------------------------------------

TEST_F(Rewards, AStoreVideoEndingOnTheHomeScreenPaysTheStoreAndDropsLevelRewards) {
  h.frames(1);
  h.click("HomeCanvas/StoreBtn");
  h.click("StoreCanvas/SafeArea/Panel/Grid/Card4/Theme-4/WatchAdBtn");
  ASSERT_TRUE(pending().isBgVideo);
  pending().isShoe5xvideo = true;  // left from a level: no video of theirs ended
  pending().isminvideo = true;
  const float before = coins();
  videoEarned();
  h.frames(kFps);
  EXPECT_FALSE(pending().isBgVideo);
  EXPECT_EQ(h.prefs().getString(keys::BackgroundNo), "Theme-4");
  EXPECT_FALSE(pending().isShoe5xvideo);
  EXPECT_FALSE(pending().isminvideo);
  EXPECT_EQ(coins(), before);
  EXPECT_EQ(logLines("UiManager: no level screen; the pending 5X and double-score rewards are dropped"), 1);
  // Entering the game later pays nothing for them.
  enter();
  videoEarned();
  h.frames(kFps);
  EXPECT_EQ(coins(), before);
  EXPECT_FALSE(runningFace());
}

// --- the coin flight --------------------------------------------------------------

class CoinFlight : public Rewards {
 protected:
  void SetUp() override {
    Rewards::SetUp();
    enter();
  }
  // A coin put where the burst puts one.
  eng::GameObject* spawnCoin() {
    eng::GameObject* coin = h.world().resources().spawn("coin");
    coin->setParent(h.find("CharacterCanvas"));
    coin->setLocalScale({1, 1, 0});
    coin->setPosition({0, 0, 0});
    return coin;
  }
  static bool hasBody(const eng::GameObject& coin) { return coin.getComponent<eng::Rigidbody2D>() != nullptr; }
  static float planeDistance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST_F(CoinFlight, ACoinScattersUnderPhysicsAndFliesOnlyOnceItsBodyIsGone) {
  const float before = coins();
  eng::Ref<eng::GameObject> coin = spawnCoin();
  const auto& mover = *coin->getComponent<game::CoinMover>();
  const eng::Vec3 target = h.find(kCounterIcon)->position();
  const double born = h.world().time();
  eng::Vec3 last = coin->position();
  bool scattered = false;
  while (hasBody(*coin)) {
    const std::uint64_t steps = h.app().physics().stepsRun();
    h.frames(1);
    ASSERT_LT(h.world().time() - born, 0.7) << "the body goes within 0.65 s";
    if (!hasBody(*coin)) break;
    const eng::Vec3 now = coin->position();
    if (h.app().physics().stepsRun() == steps) {
      EXPECT_EQ(now, last) << "between steps nothing else moves it";
    }
    scattered = scattered || planeDistance(now, {0, 0, 0}) > 0.05f;
    last = now;
  }
  EXPECT_GE(h.world().time() - born, 0.25 - 1e-9);
  EXPECT_TRUE(scattered) << "the push moved it";
  // The body went in the timed work of the last frame; the flight starts now.
  const eng::Vec3 from = coin->position();
  h.frames(1);
  const float step = mover.speed() / kFps;
  EXPECT_NEAR(planeDistance(from, target) - planeDistance(coin->position(), target), step, 1e-4);
  EXPECT_EQ(coin->position().z, 0.0f);
  for (int f = 0; f < 2 * kFps && coin; ++f) h.frames(1);
  EXPECT_FALSE(coin) << "gone on arrival";
  EXPECT_EQ(coins(), before) << "the flight never pays";
}

// A coin is gone in the frame it lands on the counter's icon, wherever the
// icon lies in depth (that is the scene's layout, not part of the flight).
TEST_F(CoinFlight, ACoinWithinOneStepOfTheIconLandsAndIsGoneInThatFrame) {
  for (const float iconDepth : {90.0f, -90.0f, 50.0f, 0.0f}) {
    SCOPED_TRACE(iconDepth);
    eng::GameObject* icon = h.find(kCounterIcon);
    eng::Vec3 local = icon->localPosition();
    local.z = iconDepth;
    icon->setLocalPosition(local);
    eng::Ref<eng::GameObject> coin = spawnCoin();
    coin->getComponent<game::CoinMover>()->rbDisableWait();
    h.frames(1);
    const eng::Vec3 target = icon->position();
    coin->setPosition({target.x + 0.1f, target.y - 0.05f, 0});  // closer than one step
    h.frames(1);
    EXPECT_FALSE(coin) << "gone in the frame it lands";
  }
}

TEST_F(CoinFlight, EveryCoinOfABurstIsGoneOnArrivalWhereverTheIconLiesInDepth) {
  for (const float iconDepth : {90.0f, 50.0f, -3.5f}) {
    SCOPED_TRACE(iconDepth);
    enter();
    eng::GameObject* icon = h.find(kCounterIcon);
    eng::Vec3 local = icon->localPosition();
    local.z = iconDepth;
    icon->setLocalPosition(local);
    pending().isShoe5xvideo = true;
    videoEarned();
    h.frames(kFps / 2);
    ASSERT_EQ(flyingCoins().size(), 50u);
    h.frames(3 * kFps);
    EXPECT_TRUE(flyingCoins().empty());
  }
}

TEST_F(CoinFlight, SpeedsAreWholeNumbersDrawnFromTwentyTowardFifteen) {
  std::set<float> speeds;
  for (int i = 0; i < 50; ++i) speeds.insert(spawnCoin()->getComponent<game::CoinMover>()->speed());
  EXPECT_GT(speeds.size(), 1u);
  for (const float s : speeds) {
    EXPECT_EQ(s, std::floor(s));
    EXPECT_GE(s, 16);
    EXPECT_LE(s, 20);
  }
}

}  // namespace
