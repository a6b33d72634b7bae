#include "game/meter/rotation.h"

#include <charconv>
#include <string>

#include "engine/scene_loading/resources.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"
#include "game/meter/meter_cues.h"

namespace game {

namespace {
constexpr eng::Vec3 kStarDustAt{-0.03f, 2.96f, 0};  // the gauge's pivot
constexpr eng::Vec3 kChargeAt{0, 0, 0};
constexpr double kStarDustLife = 1;
constexpr double kRunLength = 4;       // Waiter: the run ends
constexpr double kHoldLength = 5;      // arrowWaiter: the arrow swings again
constexpr double kLoseDelay = 1;       // FailedWaiter: the lose panel opens
constexpr float kFaceSpeed = 1;
constexpr std::string_view kMissedFace = "Sad";
constexpr float kMinSpeed = 0.05f;
constexpr float kMaxSpeed = 45;
constexpr std::string_view kMeterAtRest = "0";

// The meter text read back as a whole number (it only ever holds one).
int WholeNumber(const std::string& text, bool& ok) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  ok = ec == std::errc() && end == text.data() + text.size();
  return ok ? value : 0;
}
}  // namespace

// Degrees a frame: at 0 or below the arrow never reaches its turn and the
// level cannot go on; past kMaxSpeed one frame would cross the whole gauge.
void Rotation::declareFields(eng::Fields& f) { f.field("Speed", Speed, kMinSpeed, kMaxSpeed, eng::FieldNeed::Optional); }

void Rotation::onEnable() { gameObject().setAngle(kSwingStart); }

void Rotation::start() { firstFrame_ = world().frameCount(); }

void Rotation::update() {
  if (!StopArrov) {
    // Turns back on the frame it reaches an end or has passed it: a step
    // that does not land on an end exactly (1.7, say) would otherwise carry
    // the arrow round the whole gauge. Read as a signed position, 302..360
    // being -58..0; the far side of the gauge, where it never goes, is split
    // between the two ends.
    const float r = roundedAngle();
    const float at = r > 180 ? r - 360 : r;
    if (at >= kSwingStart) Clockwise = true;
    if (at <= kSwingEnd - 360) Clockwise = false;
    // Per frame, not per second: the swing's pace is tied to the frame rate.
    gameObject().rotate(Clockwise ? -Speed : Speed);
  }

  if (!input().pointerPressedThisFrame()) return;
  // Presses that arrive on the level screen's first frame were made while it
  // was loading: the second click of a double click on PLAY or RETRY. Taken
  // as a tap, it would stop the arrow where the swing starts, in the fail zone.
  if (world().frameCount() == firstFrame_) return;
  const MeterScreen* ui = level();
  if (ui == nullptr || !ui->takesTaps()) return;
  if (world().eventSystem().selected() != nullptr) return;
  if (StopArrov) return;
  acceptTap();
}

void Rotation::acceptTap() {
  MeterScreen* ui = level();
  if (ui == nullptr) return;
  prefs().setString(keys::Handfinger, keys::HandDismissed);
  ui->dismissHand();
  meter_cues::MeterStop(*this);
  if (eng::GameObject* burst = resources().spawn("StarDust")) {
    burst->setPosition(kStarDustAt);
    world().destroy(burst, kStarDustLife);
  }
  StopArrov = true;
  startSequence(Waiter());
  startSequence(arrowWaiter());
  IsProgress = true;

  const Zone zone = zoneNow();
  if (zone == Zone::Fail) failZoneActions();
  if (const ZoneValues* values = ScoringValues(zone)) scoringZoneActions(*values);

  // A stop outside every zone reads back whatever the meter already shows.
  ui = level();
  const eng::Text* meterText = ui != nullptr ? ui->meterText() : nullptr;
  if (meterText == nullptr) return;
  bool ok = false;
  scoreminusvalue = WholeNumber(meterText->text, ok);
  if (!ok)
    log().faultOnce("meter-text", "Rotation: the meter text \"" + meterText->text + "\" is not a whole number");
  Scoreminus = static_cast<float>(scoreminusvalue);
}

void Rotation::failZoneActions() {
  startSequence(FailedWaiter());
  showMeterText(kFailMeterText);
  // The burst above the gauge is the same for every stop; the character's
  // slump tells a miss apart. Waiter gives it back its idle face.
  if (eng::Animator* animator = characterAnimator()) {
    animator->enabled = true;
    animator->speed = kFaceSpeed;
    animator->controller = resources().controller(kMissedFace);
  }
}

void Rotation::scoringZoneActions(const ZoneValues& zone) {
  // The run's first tick happens now, before this stop's values are stored:
  // it still pays at the previous stop's rate.
  startSequence(OnProgress());

  // The charge lasts for this stop's run. Waiter ends whatever Particles1
  // holds when it comes, which after a win and a quick next stop is a later
  // stop's effect; so each one is also given its own end, and an effect
  // still there when the next stop replaces it goes at once. Otherwise a
  // long session piles up finished effects nothing holds any more.
  if (Particles1) world().destroy(Particles1.get());
  Particles1 = resources().spawn("MagicChargeBlue");
  if (Particles1) {
    Particles1->setPosition(kChargeAt);
    world().destroy(Particles1.get(), kRunLength);
  }

  if (eng::Animator* animator = characterAnimator()) {
    animator->enabled = true;
    animator->speed = zone.animationSpeed;
    if (characterIsCurrentLevel())
      animator->controller = resources().controller("Ch" + NumberText(prefs().getInt(keys::CharacterLevel)));
  }

  ProgressValue = zone.progressValue;
  CoinValue = zone.coinValue;
  showMeterText(zone.meterText);
  startSequence(SoundWaiter());
}

eng::Sequence Rotation::Waiter() {
  co_await wait(kRunLength);
  if (Particles1) world().destroy(Particles1.get());
  eng::Animator* animator = characterAnimator();
  if (animator != nullptr) animator->controller = nullptr;
  IsProgress = false;
  if (animator != nullptr && characterIsCurrentLevel()) {
    animator->controller = resources().controller("Face" + NumberText(prefs().getInt(keys::CharacterLevel)));
    animator->speed = kFaceSpeed;
  }
}

eng::Sequence Rotation::arrowWaiter() {
  co_await wait(kHoldLength);
  StopArrov = false;
  showMeterText(kMeterAtRest);
}

eng::Sequence Rotation::FailedWaiter() {
  co_await wait(kLoseDelay);
  if (MeterScreen* ui = level()) ui->showLosePanel(prefs().getFloat(keys::WinFirstNow));
  meter_cues::LevelLose(*this);
  StopArrov = true;
  IsProgress = false;
}

// --- for the screen ------------------------------------------------------------

void Rotation::holdForWin() {
  StopArrov = true;
  IsProgress = false;
}

void Rotation::endChargeEffect() {
  if (Particles1) world().destroy(Particles1.get());
}

// --- helpers ---------------------------------------------------------------

void Rotation::showMeterText(std::string_view text) const {
  if (const MeterScreen* ui = level())
    if (eng::Text* meterText = ui->meterText()) meterText->text = std::string(text);
}

float Rotation::roundedAngle() const { return RoundHalfEven(gameObject().angle()); }

Zone Rotation::zoneNow() const { return ZoneOf(roundedAngle()); }

bool Rotation::doubleScoreRunning() const {
  const MeterScreen* ui = level();
  return ui != nullptr && ui->doubleScoreRunning();
}

// Live as findLive() means it: not being destroyed, and active in the hierarchy.
MeterScreen* Rotation::level() const {
  MeterScreen* ui = screen_.get();
  if (ui != nullptr && (ui->isDestroying() || !ui->gameObject().activeInHierarchy() ||
                        ui->gameObject().destroyingInHierarchy()))
    ui = nullptr;
  if (ui == nullptr) log().faultOnce("meter-no-level", "Rotation: no live UiManager in the scene");
  return ui;
}

eng::GameObject* Rotation::characterOnShow() const {
  const MeterScreen* ui = level();
  return ui != nullptr ? ui->characterOnShow() : nullptr;
}

eng::Animator* Rotation::characterAnimator() const {
  eng::GameObject* shown = characterOnShow();
  return shown != nullptr ? shown->getComponent<eng::Animator>() : nullptr;
}

bool Rotation::characterIsCurrentLevel() const {
  const eng::GameObject* shown = characterOnShow();
  return shown != nullptr &&
         shown->name() == "Character" + NumberText(prefs().getInt(keys::CharacterLevel)) + "(Clone)";
}

}  // namespace game
