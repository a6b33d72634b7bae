#pragma once
// A player model for headless runs, soak tests and benchmarks. Each swing
// it picks a zone to aim at (the perfect zone more often the more skilled
// it is) and taps when the arrow is about to cross its aim point; the aim
// point is off by a timing error whose spread shrinks with skill. It presses
// continue on the win panel and retry on the lose panel after a short look.
//
// It only adds input before a frame, as a player would; it reads the scene
// (the live Rotation's angle, which panel is up) but never changes it. Its
// draws come from a generator of its own, so the game's own random draws
// are the same with or without it.
#include <cstdint>
#include <optional>

#include "engine/core/object.h"

#include "engine/core/input.h"
#include "engine/core/random.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace game {
class Rotation;
class UiManager;
}  // namespace game

namespace app {

class Autoplay {
 public:
  // `skill` 0 (wild) to 1 (near perfect); out-of-range values are clamped.
  explicit Autoplay(float skill, std::uint64_t seed);
  // Adds this frame's input, before the frame runs.
  void produce(eng::World& world, eng::FrameInput& input);

  // Spread (one standard deviation, degrees) of the aim error at `skill`.
  static float aimSpreadDegrees(float skill);

 private:
  void playMeter(const game::UiManager& level, const game::Rotation& meter, eng::FrameInput& input);
  // Presses the button once the panel has been looked at for a moment.
  void answerPanel(const eng::GameObject* button, eng::FrameInput& input);
  float drawAim();
  float gaussian();

  float skill_;
  eng::Random random_;
  std::optional<float> lastAngle_;  // signed swing angle seen last frame
  std::optional<float> aim_;        // signed angle to stop at, this swing
  // The full-screen ad's objects, found once (they outlive the scenes) and
  // found again only once gone: a path lookup each frame was a tenth of
  // a headless frame.
  eng::Ref<eng::GameObject> adScreen_, adClose_;
  int panelFrames_ = 0;             // frames the current panel has been up
  int panelPatience_ = 0;           // frames to look at it before pressing
};

}  // namespace app
