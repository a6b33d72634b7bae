#pragma once
// The meter: the arrow that swings over the gauge, the tap that stops it,
// and what a stop earns (a failed attempt or a progress run with the
// character's reactions). Lives on the arrow object of the game scene.
//
// The screen it plays on (the level screen) owns every screen object the
// meter shows; the meter reaches them only through that screen's narrow
// interface (meter_screen.h), and the screen holds, releases and ends the
// meter only through the operations below.
#include <cstdint>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/meter/meter_screen.h"
#include "game/meter/zone_table.h"

namespace game {

class Rotation final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "Rotation"; }
  void declareFields(eng::Fields& fields) override;
  void onEnable() override;
  void start() override;
  void update() override;

  // Where the swing starts, and its other end (58 degrees past 0).
  static constexpr float kSwingStart = 57;
  static constexpr float kSwingEnd = 302;

  // --- for the screen it plays on -----------------------------------------
  // The screen tells the meter it plays on it, as the screen starts.
  void playOn(MeterScreen& screen) { screen_ = &screen; }
  // The bar is full: the arrow holds and the progress run ends.
  void holdForWin();
  // The charge effect of the last scoring stop goes.
  void endChargeEffect();
  // The arrow swings again.
  void releaseArrow() { StopArrov = false; }

  // --- fields, in the order the scene lists them -------------------------
 private:
  bool Clockwise = true;  // true: the angle decreases each frame
 public:
  bool StopArrov = false;   // held still, taps ignored
  bool IsProgress = false;  // a progress run may go on
 private:
  float ProgressValue = 0;    // fill weight of the last scoring stop
  float CoinValue = 0;        // coins per tick of the last scoring stop
  float ProgressTime = 0.01f; // divisor scale of the fill formula
 public:
  float Speed = 1.7f;                     // degrees per frame
  eng::Ref<eng::GameObject> Particles1;   // the charge effect of the last scoring stop
 private:
  int scoreminusvalue = 0;     // meter value of the last stop
  float Scoreminus = 0;        // meter value counting down during a run
  bool TextProgress = false;   // a score popup was shown within 0.3 s
  bool EmojiProgress = false;  // an emoji was shown within 2 s
  std::uint64_t firstFrame_ = 0;  // the level screen's first frame
  eng::Ref<MeterScreen> screen_;

  // --- the stop and its timers (rotation.cpp) ----------------------------
  void acceptTap();
  void failZoneActions();
  void scoringZoneActions(const ZoneValues& zone);
  eng::Sequence Waiter();
  eng::Sequence arrowWaiter();
  eng::Sequence FailedWaiter();

  // --- the progress run (rotation_progress.cpp) --------------------------
  eng::Sequence OnProgress();

  // --- the character's reactions (rotation_reactions.cpp) ----------------
  // The popup and emoji steps of a progress tick, each run only while its
  // flag is false; the voice loop; the two flag waiters.
  void ScorePopupStep();
  void EmojiStep();
  eng::Sequence SoundWaiter();
  eng::Sequence TextWaiter();
  eng::Sequence EmojiWaiter();

  // --- shared helpers (rotation.cpp) -------------------------------------
  // RoundHalfEven of the arrow's angle as the engine reports it.
  float roundedAngle() const;
  // Writes the screen's meter text (always a whole number).
  void showMeterText(std::string_view text) const;
  // The zone of the arrow's rounded angle now.
  Zone zoneNow() const;
  // The screen's double-score period runs.
  bool doubleScoreRunning() const;
  // The live screen the meter plays on; null (logged once) when there is none.
  MeterScreen* level() const;
  // The screen's character on show, and its animator.
  eng::GameObject* characterOnShow() const;
  eng::Animator* characterAnimator() const;
  // Child 0 is the current level's character copy ("Character<N>(Clone)").
  bool characterIsCurrentLevel() const;
};

}  // namespace game
