#pragma once
// The frame's last system: the preference store commits what the frame wrote
// as one transaction ("save commit", in the Commit phase). The world runs the
// phase at the end of every frame and after the quit hooks, so a crash loses
// at most the frame under way.
#include "engine/core/frame_phase.h"

namespace eng {

class SaveCommit final : public FrameSystem {
 public:
  void run(World& world) override;
};

}  // namespace eng
