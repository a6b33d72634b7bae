#pragma once
// The audio players' part of the frame.
#include <vector>

#include "engine/core/frame_phase.h"
#include "engine/core/object.h"

namespace eng {

class AudioSource;

// BeforeStarts: players that play when created start once they are active,
// before any start(), so a behaviour that silences its player in start() wins.
class PlayOnCreate final : public FrameSystem {
 public:
  void run(World& world) override;
  void componentAttached(Component& component) override;

 private:
  std::vector<Ref<AudioSource>> waiting_;
};

// Animation: the audio output's clock moves on by the frame's duration.
class AudioClock final : public FrameSystem {
 public:
  void run(World& world) override;
};

}  // namespace eng
