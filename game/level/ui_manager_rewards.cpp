// The rewarded bonuses of the level screen: the 5X button of the win panel,
// the double-score button, the notices when the device is offline, the one
// callback that pays every pending reward, and the coin burst.
#include <string>

#include "engine/scene_loading/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/prefs/pref_store.h"
#include "game/common/numbers.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/level/ad_double_score_timer.h"
#include "game/services/pending_rewards.h"
#include "game/services/sound_cue.h"
#include "game/level/level_ads.h"
#include "game/level/ui_manager.h"

namespace game {

namespace {
constexpr std::string_view kWinPanelCanvas = "LevelComplateCanvas";
constexpr std::string_view kCharacterCanvas = "CharacterCanvas";
constexpr std::string_view kOfflineNotice = "NoInternet";
constexpr std::string_view kOfflineNoticeDouble = "NoInternet2x";
// Above the character, below the level bar, in the character layer's units
// (the layer is drawn at 0.62 of the screen's scale so the money popups fit
// between the bar and the character's head).
constexpr eng::Vec3 kDoubleNoticeAt{32, 798, 0};
constexpr double kNoticeSeconds = 1;
constexpr double kBurstDelay = 0.5;  // the win panel gone before the coins fly
constexpr int kBurstCoins = 50;
constexpr float kRewardCoins = 100;
constexpr float kPeriodSeconds = 60;
}  // namespace

// --- the double-score display, step 2 of the per-frame refresh --------------

bool UiManager::doubleScoreRunning() const {
  const eng::GameObject* running = UiADBtn ? UiADBtn->child(1) : nullptr;
  return running != nullptr && running->activeSelf();
}

void UiManager::doubleScoreDisplay() {
  eng::GameObject* offer = UiADBtn ? UiADBtn->child(0) : nullptr;
  eng::GameObject* running = UiADBtn ? UiADBtn->child(1) : nullptr;
  const float timer = ADDoubeScoreTimer::timer(world());
  if (timer > 0) {
    if (uiText) uiText->text = NumberText(RoundHalfEven(timer)) + " Sec";
    if (offer != nullptr) offer->setActive(false);
    if (running != nullptr) running->setActive(true);
    return;
  }
  if (uiText) uiText->text = "0 Sec";
  // Put back once, so the offer face is not re-shown (and its pop-in
  // restarted) every frame.
  if (Tm == 0) {
    if (offer != nullptr) offer->setActive(true);
    if (running != nullptr) running->setActive(false);
  }
  ++Tm;
}

// --- the buttons -------------------------------------------------------------

void UiManager::showNotice(std::string_view resource, std::string_view parentPath,
                           std::optional<eng::Vec3> localAt) const {
  eng::GameObject* notice = resources().spawn(resource);
  if (notice == nullptr) return;  // the loader has said which resource is missing
  if (eng::GameObject* parent = world().find(parentPath))
    notice->setParent(parent);
  else
    log().faultOnce("ui-no-notice-parent-" + std::string(parentPath),
                    "UiManager: no object \"" + std::string(parentPath) + "\" for the notice " + std::string(resource));
  if (localAt) notice->setLocalPosition(*localAt);
  world().destroy(notice, kNoticeSeconds);
}

void UiManager::On5XBtn() {
  if (LeftParticle) LeftParticle->setActive(false);
  if (RightParticle) RightParticle->setActive(false);
  if (device().internetReachable()) {
    playCue(*this, &SoundManager::Onbuttonclick);
    pendingRewards(world()).isShoe5xvideo = true;
    level_ads::ShowVideoReward(*this);
    return;
  }
  showNotice(kOfflineNotice, kWinPanelCanvas);
  playCue(*this, &SoundManager::OnAlert);
}

void UiManager::OnTimeAdBtn() {
  if (device().internetReachable()) {
    if (doubleScoreRunning()) return;
    pendingRewards(world()).isminvideo = true;
    playCue(*this, &SoundManager::Onbuttonclick);
    level_ads::ShowVideoReward(*this);
    return;
  }
  showNotice(kOfflineNoticeDouble, kCharacterCanvas, kDoubleNoticeAt);
  playCue(*this, &SoundManager::OnAlert);
}

// --- paying ------------------------------------------------------------------

void UiManager::AfterRewardVideo(eng::World& world) {
  PendingRewards& pending = pendingRewards(world);
  UiManager* ui = world.findLive<UiManager>();
  if (ui == nullptr && (pending.isShoe5xvideo || pending.isminvideo)) {
    // A store video ended away from the level screen. The level's rewards
    // belong to a win panel and a button that are gone; kept, they would be
    // paid by some later video in another level.
    world.log().info("UiManager: no level screen; the pending 5X and double-score rewards are dropped");
    pending.isShoe5xvideo = false;
    pending.isminvideo = false;
  }
  if (ui != nullptr && pending.isShoe5xvideo) ui->startSequence(ui->giftwaiter());
  if (ui != nullptr && pending.isminvideo) ui->XMinVideoAfter();
}

void UiManager::XMinVideoAfter() {
  if (doubleScoreRunning()) return;
  pendingRewards(world()).isminvideo = false;
  ADDoubeScoreTimer::timer(world()) = kPeriodSeconds;
  Tm = 0;
  log().info("timerStart");
}

void UiManager::Aftr5Video() { startSequence(giftwaiter()); }

eng::Sequence UiManager::giftwaiter() {
  // A 5X reward still pending from an earlier win can be paid by a video
  // watched in the middle of a later level. The win panel is then long
  // closed: closing it again would swap the character in the middle of a
  // run and release an arrow the run is holding, so only an open panel is
  // closed.
  if (LevelComplate && LevelComplate->activeSelf()) OnContinueBtnX();
  pendingRewards(world()).isShoe5xvideo = false;
  co_await wait(kBurstDelay);
  if (!claim) {
    eng::GameObject* layer = world().find(kCharacterCanvas);
    if (layer == nullptr) log().faultOnce("ui-no-coin-layer", "UiManager: no CharacterCanvas for the coin burst");
    for (int i = 0; i < kBurstCoins; ++i) {
      eng::GameObject* coin = resources().spawn("coin");
      if (coin == nullptr) break;  // the loader has said it is missing; the reward is paid all the same
      if (layer != nullptr) coin->setParent(layer);
      coin->setLocalScale({1, 1, 0});
      coin->setPosition({0, 0, 0});
    }
    AddCoins(prefs(), ToMillicoins(kRewardCoins));
    claim = true;
  }
  playCue(*this, &SoundManager::OnCoin5x);
}

}  // namespace game
