// The level's outcome: crediting a win, the win panel's counted-up
// percentage, continuing to the next level in the same scene, and the lose
// panel's buttons.
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"
#include "game/common/saturating.h"
#include "game/services/sound_cue.h"
#include "game/level/level_ads.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"

namespace game {

namespace {
constexpr double kCreditDelay = 2.3;    // celebration before the win is credited
constexpr double kCountDelay = 1;       // win panel shown before the count starts
constexpr double kCountStep = 0.009;    // one frame at 60 fps
constexpr double kReleaseDelay = 1.5;   // continue to the arrow swinging again
constexpr int kLastCharacterStage = 30;
constexpr int kGameScene = 1;
constexpr int kHomeScene = 0;
constexpr std::string_view kMeterAtRest = "0";

// The win percentage as the panels show it: its whole part, then " %".
std::string PercentText(double percent) { return NumberText(WholePart(percent)) + " %"; }
}  // namespace

eng::Sequence UiManager::WinWaiter() {
  co_await wait(kCreditDelay);
  // A panel closed during the celebration (a 5X reward) lets the full bar
  // start a second one; the first sequence to end credits the win, the
  // other finds it done.
  if (WinBool) co_return;
  creditLevel();

  eng::PrefStore& store = prefs();
  if (LevelComplate) LevelComplate->setActive(true);
  if (UiCanvas) UiCanvas->setActive(false);
  const float percent = store.getFloat(keys::WinFirstNow);
  if (CompleteText) CompleteText->text = PercentText(percent);
  if (eng::Image* fill = imageOf(PlayerWin)) fill->setFillAmount(percent / 100);
  store.setFloat(keys::FillLevelUi, 0);
  claim = false;
  startSequence(WinnerWaiter());
}

void UiManager::creditLevel() {
  WinBool = true;
  eng::PrefStore& store = prefs();
  const int level = store.getInt(keys::Level);
  const int next = NextCount(level, log(), keys::Level);
  store.setInt(keys::levelKey(level), keys::LevelReached);
  store.setInt(keys::levelKey(next), keys::LevelCurrent);
  store.setInt(keys::Level, next);
  if (store.getInt(keys::CharacterLevel) == kLastCharacterStage) store.setInt(keys::CharacterLevel, 0);
  store.setInt(keys::CharacterLevel, NextCount(store.getInt(keys::CharacterLevel), log(), keys::CharacterLevel));
}

// The level screen ends (home button, back key, the window closed) while the
// celebration plays: the bar was full, so the level is won. The next visit
// starts with an empty bar, so crediting it later would lose it; credit it
// now, as the celebration's end would have. The win panel and its count
// belong to the screen and go with it; the percentage counts at the next win.
void UiManager::onDestroy() { creditIfCelebrating(); }
// Before the app's final save and state: what is saved is what the run ends with.
void UiManager::onApplicationQuit() { creditIfCelebrating(); }

void UiManager::creditIfCelebrating() {
  if (!particlewinbool || WinBool) return;
  creditLevel();
  prefs().setFloat(keys::FillLevelUi, 0);
  log().info("UiManager: the level screen closed during the celebration; the won level is credited");
}

eng::Sequence UiManager::WinnerWaiter() {
  co_await wait(kCountDelay);
  startSequence(CounterWinner());
}

eng::Sequence UiManager::CounterWinner() {
  float target = prefs().getFloat(keys::WinFirstCount);
  double count = prefs().getFloat(keys::WinFirstNow);
  for (;;) {
    co_await wait(kCountStep);
    if (!(count < target)) {
      target += 10;
      prefs().setFloat(keys::WinFirstCount, target);
      prefs().setFloat(keys::WinFirstNow, static_cast<float>(count));
      setButtonsEnabled(true);
      if (MeterText) MeterText->text = std::string(kMeterAtRest);
      co_return;
    }
    count += 0.1;
    if (target <= 100) {
      if (CompleteText) CompleteText->text = PercentText(count);
      if (eng::Image* fill = imageOf(PlayerWin)) fill->setFillAmount(static_cast<float>(count / 100));
    } else {
      // Past 100 % the percentage starts over from 0.
      log().info("else");
      count = 0;
      target = 10;
    }
  }
}

eng::Sequence UiManager::ArrowWaiter() {
  co_await wait(kReleaseDelay);
  if (Rotation* meter = findLive<Rotation>()) meter->releaseArrow();
}

void UiManager::closeWinPanel() {
  if (Character1) world().destroy(Character1.get());
  ChangeCharacter();
  particlewinbool = false;
  WinBool = false;
  setButtonsEnabled(false);
  startSequence(ArrowWaiter());
}

void UiManager::OnContinueBtn() {
  if (LevelComplate) LevelComplate->setActive(false);
  if (UiCanvas) UiCanvas->setActive(true);
  if (LeftParticle) LeftParticle->setActive(false);
  if (RightParticle) RightParticle->setActive(false);
  level_ads::ShowInterstitial(*this);
  closeWinPanel();
  playCue(*this, &SoundManager::Onbuttonclick);
}

void UiManager::OnContinueBtnX() {
  if (LevelComplate) LevelComplate->setActive(false);
  if (UiCanvas) UiCanvas->setActive(true);
  closeWinPanel();
}

void UiManager::showLosePanel(float percent) {
  if (LevelFailed) LevelFailed->setActive(true);
  if (UiCanvas) UiCanvas->setActive(false);
  if (FailedText) FailedText->text = PercentText(percent);
  if (eng::Image* fill = imageOf(playerLose)) fill->setFillAmount(percent / 100);
}

void UiManager::RetryBtn() {
  const int retries = NextCount(prefs().getInt(keys::AdsRty), log(), keys::AdsRty);
  prefs().setInt(keys::AdsRty, retries);
  if (retries % 2 == 0) level_ads::ShowInterstitial(*this);
  world().loadScene(kGameScene);
  prefs().setFloat(keys::FillLevelUi, 0);
  playCue(*this, &SoundManager::Onbuttonclick);
}

void UiManager::OnHomeFailed() {
  level_ads::ShowInterstitial(*this);
  world().loadScene(kHomeScene);
  prefs().setFloat(keys::FillLevelUi, 0);
  playCue(*this, &SoundManager::Onbuttonclick);
}

}  // namespace game
