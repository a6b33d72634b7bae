#pragma once
// The animation controller component: a controller asset drives the look of
// the object's picture; its clock runs at `speed` while enabled.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

// An animation controller asset, loaded by name from the resources.
struct AnimatorController {
  std::string name;
  std::string motion;   // what the painter animates: "run", "face", "idle", ...
  float amplitude = 1;  // how big the motion is
  Color accent{};
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

class Animator final : public Component {
 public:
  std::string_view typeName() const override { return "Animator"; }

  bool enabled = true;
  float speed = 1;
  ControllerPtr controller;  // null: no controller, the picture stands still

  bool playing() const { return enabled && controller != nullptr; }
  double playTime() const { return playTime_; }
  void advance(double dt) {
    if (playing()) playTime_ += dt * speed;
  }

 private:
  double playTime_ = 0;
};

}  // namespace eng
