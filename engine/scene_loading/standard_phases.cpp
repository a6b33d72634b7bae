/*
 * Gives a world its own new instance of each engine frame system, so what a system keeps between
 * frames, such as the button PointerRouting remembers from press to release, belongs to that world
 * alone. Two systems share the Animation phase.
 */
#include "engine/scene_loading/standard_phases.h"

#include <memory>

#include "engine/anim/animator_phase.h"
#include "engine/audio/audio_phases.h"
#include "engine/core/world.h"
#include "engine/prefs/save_commit.h"
#include "engine/ui/pointer_routing.h"

namespace eng {

void addStandardPhases(World& world) {
  world.addPhase(FramePhase::PointerRouting, "pointer routing", std::make_unique<PointerRouting>());
  world.addPhase(FramePhase::BeforeStarts, "play on create", std::make_unique<PlayOnCreate>());
  // Animators before the audio clock: the order the frame has always had.
  world.addPhase(FramePhase::Animation, "animators", std::make_unique<AnimatorStep>());
  world.addPhase(FramePhase::Animation, "audio clock", std::make_unique<AudioClock>());
  world.addPhase(FramePhase::Commit, "save commit", std::make_unique<SaveCommit>());
}

}  // namespace eng
