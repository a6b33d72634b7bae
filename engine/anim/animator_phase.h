#pragma once
// Animation: every animator on an active object steps by the frame's duration.
#include <vector>

#include "engine/core/frame_phase.h"

namespace eng {

class AnimatorStep final : public FrameSystem {
 public:
  void run(World& world) override;

 private:
  const std::vector<Component*>* animators_ = nullptr;  // the world's list of them, looked up once
};

}  // namespace eng
