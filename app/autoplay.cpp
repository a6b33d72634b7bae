/*
 * Plays the game by adding taps to a frame's input, judged from the scene as it stands before that
 * frame. produce() stops at the first thing that applies: an ad, the home screen, a win or lose
 * panel, and last the moving meter. Panels and meter share the aim and the last angle;
 * answerPanel() clears both, so play after a panel starts with a new aim.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/services/ad_overlay.h"
#include "game/home/home_manager.h"
#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"

namespace app {

namespace {

// Signed centre of each scoring band (degrees, positive to the left); the
// swing runs from -58 to +57.
constexpr float kPerfect = -0.5f;
constexpr float kGoodBands[] = {9.5f, -10.5f, 20, -20.5f};
constexpr float kSwingLow = -57.5f, kSwingHigh = 56.5f;  // aims the discrete steps can reach

// 350 becomes -10 and 57 stays 57, so angles on both sides of zero subtract without a jump.
float SignedAngle(float angle) { return angle > 180 ? angle - 360 : angle; }

// A button below `root` whose click runs the handler `handler`.
const eng::GameObject* ButtonFor(const eng::GameObject& root, std::string_view handler) {
  if (const auto* button = root.getComponent<eng::Button>()) {
    // Only the whole name after a colon counts: "X:OnPlay" matches "OnPlay", "X:ReOnPlay" does
    // not. The size test keeps the index of that colon in range.
    const std::string_view bound = button->handlerName;
    if (bound.size() > handler.size() && bound.substr(bound.size() - handler.size()) == handler &&
        bound[bound.size() - handler.size() - 1] == ':')
      return &root;
  }
  for (const auto& child : root.children())
    if (const eng::GameObject* found = ButtonFor(*child, handler)) return found;
  return nullptr;
}

}  // namespace

// Clamping cannot mend a NaN, so a skill that is not finite becomes 0, infinity included.
Autoplay::Autoplay(float skill, std::uint64_t seed)
    : skill_(std::clamp(std::isfinite(skill) ? skill : 0.0f, 0.0f, 1.0f)), random_(seed ^ 0x5eedA11CE5ull) {}

// Skill 1 gives 0.8 degrees, 0.5 gives 9.8 and 0 gives 18.8.
float Autoplay::aimSpreadDegrees(float skill) { return 0.8f + (1 - std::clamp(skill, 0.0f, 1.0f)) * 18; }

void Autoplay::produce(eng::World& world, eng::FrameInput& input) {
  // A full-screen ad: wait for its close control, then close it.
  if (!adScreen_) adScreen_ = world.find(game::AdOverlay::kScreen);
  if (const eng::GameObject* ad = adScreen_.get(); ad != nullptr && ad->activeInHierarchy()) {
    if (!adClose_) adClose_ = world.find(game::AdOverlay::kClose);
    const eng::GameObject* close = adClose_.get();
    // A null button still counts the frame, so a close control that shows up late may be pressed
    // at once.
    answerPanel(close != nullptr && close->activeInHierarchy() ? close : nullptr, input);
    return;
  }
  const game::UiManager* level = world.findLive<game::UiManager>();
  if (level == nullptr) {
    // The home screen: press play, as a player would to get to the meter.
    if (world.findLive<game::HomeManager>() == nullptr) return;
    const eng::GameObject* play = nullptr;
    for (const auto& root : world.sceneRoots())
      if (play == nullptr && root->activeInHierarchy()) play = ButtonFor(*root, "OnPlay");
    answerPanel(play != nullptr && play->activeInHierarchy() ? play : nullptr, input);
    return;
  }

  if (level->LevelComplate && level->LevelComplate->activeInHierarchy()) {
    const eng::GameObject* next = level->ContinueBtn.get();
    const auto* button = next != nullptr ? next->getComponent<eng::Button>() : nullptr;
    answerPanel(button != nullptr && button->interactable ? next : nullptr, input);
    return;
  }
  if (level->LevelFailed && level->LevelFailed->activeInHierarchy()) {
    answerPanel(ButtonFor(*level->LevelFailed, "RetryBtn"), input);
    return;
  }
  panelFrames_ = 0;

  const game::Rotation* meter = world.findLive<game::Rotation>();
  if (meter == nullptr) return;
  playMeter(*level, *meter, input);
}

void Autoplay::answerPanel(const eng::GameObject* button, eng::FrameInput& input) {
  lastAngle_.reset();
  aim_.reset();
  // Drawn once per look, when the count starts; skill 0 adds 30 frames and skill 1 none.
  if (panelFrames_++ == 0) panelPatience_ = random_.range(12, 30) + static_cast<int>((1 - skill_) * 30);
  if (button == nullptr || panelFrames_ < panelPatience_) return;
  input.addTap(std::nullopt, button->path());
  panelFrames_ = 0;
}

void Autoplay::playMeter(const game::UiManager& level, const game::Rotation& meter, eng::FrameInput& input) {
  const bool playable = !meter.StopArrov && level.UiCanvas && level.UiCanvas->activeSelf();
  if (!playable) {
    lastAngle_.reset();
    aim_.reset();
    return;
  }
  const float now = SignedAngle(meter.gameObject().angle());
  if (!aim_) aim_ = drawAim();
  if (lastAngle_) {
    // The frame about to run turns the arrow once more, then takes the tap.
    const float step = now - *lastAngle_;
    const float next = now + step;
    // The tap goes to the frame that lands nearest the aim. From 5 to 8 the step is 3 and the next
    // angle 11: an aim of 12 is within 1.5 and taps now, an aim of 13 waits.
    const bool crosses = step != 0 && std::abs(next - *aim_) <= std::abs(step) / 2;
    if (crosses) {
      input.addTap();
      lastAngle_.reset();
      aim_.reset();
      return;
    }
  }
  lastAngle_ = now;
}

float Autoplay::drawAim() {
  const float centre = random_.range(0.0f, 1.0f) < 0.35f + 0.65f * skill_
                           ? kPerfect
                           : kGoodBands[random_.range(0, static_cast<int>(std::size(kGoodBands)))];
  // An aim beyond the ends of the swing would not be reached, and no tap would come.
  return std::clamp(centre + gaussian() * aimSpreadDegrees(skill_), kSwingLow, kSwingHigh);
}

float Autoplay::gaussian() {
  // Box-Muller on the model's own draws; u1 kept off 0 for the logarithm.
  const float u1 = std::max(random_.range(0.0f, 1.0f), 1e-7f);
  const float u2 = random_.range(0.0f, 1.0f);
  // With u1 at its floor of 1e-7 the result stays within about 5.7 either way.
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi_v<float> * u2);
}

}  // namespace app
