#pragma once
// The level screen: every widget that play, the win and lose panels and the
// rewarded bonuses touch, the character on show, the background, the
// per-frame refresh from the preference store, and the win and lose flows.
//
// It is the screen the meter (Rotation) plays on: the meter sees it only as
// a MeterScreen (meter/meter_screen.h), and the screen holds, releases and
// ends the meter only through Rotation's operations for its screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/common/coin_balance.h"
#include "game/meter/meter_screen.h"

namespace eng {
class Animator;
class World;
class Image;
}

namespace game {

class UiManager final : public MeterScreen {
 public:
  std::string_view typeName() const override { return "UiManager"; }
  void declareFields(eng::Fields& fields) override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  // --- what the meter asks of its screen (MeterScreen) ---------------------
  bool takesTaps() const override { return UiCanvas && UiCanvas->activeSelf(); }
  void dismissHand() override;
  eng::Text* meterText() const override { return MeterText.get(); }
  void showLosePanel(float percent) override;
  bool doubleScoreRunning() const override;
  eng::GameObject* characterOnShow() const override { return Character ? Character->child(0) : nullptr; }

  // --- fields, in the order the scene lists them; all set in the scene ---
  eng::Ref<eng::GameObject> Character;     // "CharacterCanvas/SafeArea"; child 0 is the character on show
  eng::Ref<eng::GameObject> LevelProcess;  // the level bar (a filled picture)
  eng::Ref<eng::GameObject> LevelFailed;   // the lose panel
  eng::Ref<eng::GameObject> LevelComplate; // the win panel
  eng::Ref<eng::GameObject> UiCanvas;      // the play overlay; taps and the back key count while it is up
  eng::Ref<eng::GameObject> PlayerWin;     // filled picture of the win panel: win percentage / 100
  eng::Ref<eng::GameObject> ContinueBtn;
  eng::Ref<eng::GameObject> AdWinBtn;      // the 5X offer
  eng::Ref<eng::GameObject> playerLose;    // filled picture of the lose panel
  eng::Ref<eng::GameObject> UiADBtn;       // double score: child 0 offer face, child 1 running face
  eng::Ref<eng::Text> leveltextUi;
  bool WinBool = false;  // the current win is credited; cleared when the win panel closes
  eng::Ref<eng::Text> CompleteText;
  eng::Ref<eng::Text> FailedText;
  eng::Ref<eng::Text> CoinScoreText;
  eng::Ref<eng::Text> MeterText;  // always a whole number: the meter reads it back
  eng::Ref<eng::GameObject> Hand;
  std::vector<std::string> Backgrounds;  // pictures by background number
  eng::Ref<eng::GameObject> LeftParticle;
  eng::Ref<eng::GameObject> RightParticle;

 private:
  bool particlewinbool = false;  // the celebration of the current win has started
  Millicoins shownCoins_ = 0;    // the values the coin and level labels' texts were made for
  std::string coinText_;
  int shownLevel_ = 0;
  std::string levelText_;
  int Tm = 0;                    // frames without a double-score period
 public:
  eng::Ref<eng::Text> uiText;  // the double-score countdown
 private:
  eng::Ref<eng::GameObject> Character1;  // the character copy on show
 public:
  eng::Ref<eng::GameObject> BackGroundUi;
 private:
  bool claim = false;  // the 5X bonus of the current win is paid

 public:
  // --- operations --------------------------------------------------------
  void ChangeCharacter();
  void HomeBtn();
  void OnContinueBtn();
  void OnContinueBtnX();
  void RetryBtn();
  void OnHomeFailed();

  // Rewarded bonuses (ui_manager_rewards.cpp).
  void On5XBtn();
  void OnTimeAdBtn();
  void XMinVideoAfter();
  void Aftr5Video();
  // The level screen's step of the one reward callback (payPendingRewards):
  // pays the pending 5X and double-score rewards (PendingRewards) in the
  // world the video ended in. Safe on any screen: without a level screen
  // they are dropped.
  static void AfterRewardVideo(eng::World& world);

 private:
  // Set-up and refresh (ui_manager.cpp).
  void showBackground();
  void refreshLevelBar();
  void winCheck();
  eng::Image* imageOf(const eng::Ref<eng::GameObject>& object) const;
  void setButtonsEnabled(bool enabled);
  eng::Animator* characterAnimator() const;

  // The win flow (ui_manager_outcome.cpp).
  eng::Sequence WinWaiter();
  eng::Sequence WinnerWaiter();
  eng::Sequence CounterWinner();
  eng::Sequence ArrowWaiter();
  void closeWinPanel();
  // Steps of a credited win that go to the save: level keys, level, stage.
  void creditLevel();
  void creditIfCelebrating();

  // Rewarded bonuses (ui_manager_rewards.cpp).
  void doubleScoreDisplay();
  // A short-lived notice under `parentPath`, where it spawned unless `localAt` says.
  void showNotice(std::string_view resource, std::string_view parentPath,
                  std::optional<eng::Vec3> localAt = std::nullopt) const;
  eng::Sequence giftwaiter();
};

}  // namespace game
