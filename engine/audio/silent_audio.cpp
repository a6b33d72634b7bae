/*
 * Tracks what each voice would be playing without making a sound. A voice is its index in voices_;
 * createVoice() only appends, and destroyVoice() clears a slot without giving it out again, so an
 * old handle never names a newer voice. Calls check the handle through state(), and time moves
 * only in advance().
 */
#include "engine/audio/silent_audio.h"

#include <cmath>

namespace eng {

AudioOutput::Voice SilentAudio::createVoice() {
  voices_.push_back({});
  voices_.back().alive = true;
  return static_cast<Voice>(voices_.size() - 1);
}

const SilentAudio::State* SilentAudio::state(Voice voice) const {
  if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size() || !voices_[voice].alive) return nullptr;
  return &voices_[voice];
}

void SilentAudio::destroyVoice(Voice voice) {
  // Resetting the slot lets go of its clip and leaves alive false, so later calls on this handle
  // do nothing or return defaults.
  if (state(voice) != nullptr) voices_[voice] = {};
}

void SilentAudio::play(Voice voice, AudioClipPtr clip, bool loop) {
  if (state(voice) == nullptr || !clip) return;
  State& s = voices_[voice];
  s.clip = std::move(clip);
  s.loop = loop;
  s.playing = true;
  s.position = 0;
}

void SilentAudio::stop(Voice voice) {
  if (state(voice) == nullptr) return;
  voices_[voice].playing = false;
  voices_[voice].position = 0;
}

void SilentAudio::setVolume(Voice voice, float volume01) {
  if (state(voice) != nullptr) voices_[voice].volume = volume01;
}

bool SilentAudio::isPlaying(Voice voice) const {
  const State* s = state(voice);
  return s != nullptr && s->playing;
}

double SilentAudio::position(Voice voice) const {
  const State* s = state(voice);
  return s != nullptr ? s->position : 0.0;
}

float SilentAudio::volume(Voice voice) const {
  const State* s = state(voice);
  return s != nullptr ? s->volume : 0.0f;
}

std::string SilentAudio::clipName(Voice voice) const {
  const State* s = state(voice);
  return s != nullptr && s->clip ? s->clip->name : std::string();
}

double SilentAudio::audibleSeconds(Voice voice) const {
  const State* s = state(voice);
  return s != nullptr ? s->audible : 0.0;
}

void SilentAudio::advance(double seconds) {
  if (paused_) return;
  for (State& s : voices_) {
    if (!s.alive || !s.playing || !s.clip) continue;
    const double length = s.clip->seconds();
    if (s.volume > 0) s.audible += seconds;
    s.position += seconds;
    if (s.position >= length) {
      // fmod covers a step longer than the clip: a 2 s clip at 1.5 s, advanced by 5 s, reaches 6.5
      // and so lands on 0.5. A looping clip of zero length stops instead, since fmod by zero gives
      // no number.
      if (s.loop && length > 0) {
        s.position = std::fmod(s.position, length);
      } else {
        s.playing = false;
        s.position = 0;
      }
    }
  }
}

}  // namespace eng
