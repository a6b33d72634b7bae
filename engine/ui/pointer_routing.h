#pragma once
// Presses and releases of the frame to UI elements, in the PointerRouting
// phase: a press selects the button under it (or nothing) and a release on
// the button that took the press clicks it, calling its handler.
#include <vector>

#include "engine/core/frame_phase.h"
#include "engine/core/object.h"

namespace eng {

class Button;
class GameObject;

class PointerRouting final : public FrameSystem {
 public:
  void run(World& world) override;

 private:
  // Pressed and not yet released; a click needs both on one button. Held by
  // handle: a Button ended in between (its object may stay) reads empty.
  Ref<Button> pressedButton_;
  std::vector<GameObject*> drawOrder_;  // kept between frames: no allocation once grown
};

}  // namespace eng
