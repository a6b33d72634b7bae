// The rewarded bonuses of the level screen: the 5X button of the win panel
// and the double-score button. Until the ad service and the double-score
// timer exist no period ever runs and the buttons pay nothing.
#include "engine/core/log.h"
#include "game/level/ui_manager.h"

namespace game {

void UiManager::doubleScoreDisplay() {
  if (uiText) uiText->text = "0 Sec";
  if (Tm == 0 && UiADBtn) {
    if (eng::GameObject* offer = UiADBtn->child(0)) offer->setActive(true);
    if (eng::GameObject* running = UiADBtn->child(1)) running->setActive(false);
  }
  ++Tm;
}

void UiManager::On5XBtn() { log().infoOnce("ui-5x-not-yet", "UiManager: the 5X bonus is not available yet"); }

void UiManager::OnTimeAdBtn() {
  log().infoOnce("ui-double-not-yet", "UiManager: the double-score bonus is not available yet");
}

void UiManager::XMinVideoAfter() {}

void UiManager::Aftr5Video() {}

void UiManager::AfterRewardVideo() {}

eng::Sequence UiManager::giftwaiter() { co_return; }

}  // namespace game
