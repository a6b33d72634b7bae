/*
 * Starts newly attached players once their object is active, and moves the audio output's clock
 * on.
 */
#include "engine/audio/audio_phases.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace eng {

void PlayOnCreate::componentAttached(Component& component) {
  if (auto* source = dynamic_cast<AudioSource*>(&component)) waiting_.emplace_back(source);
}

void PlayOnCreate::run(World&) {
  if (waiting_.empty()) return;
  std::erase_if(waiting_, [](const Ref<AudioSource>& ref) {
    AudioSource* source = ref.get();
    if (source == nullptr || source->isDestroying()) return true;
    // Returning false keeps the player waiting for a later frame; returning true drops its entry,
    // so each attachment leads to one start at most.
    if (!source->gameObject().activeInHierarchy() || source->gameObject().destroyingInHierarchy()) return false;
    if (source->playOnAwake && source->clip && !source->isPlaying()) source->play();
    return true;
  });
}

void AudioClock::run(World& world) { world.audio().advance(world.deltaSeconds()); }

}  // namespace eng
