/*
 * Forwards a player's calls to one voice, created when play(), stop() or setVolume() first needs
 * it; the queries never create one and report silence until then.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/core/world.h"

namespace eng {

AudioOutput* AudioSource::output() {
  if (boundOutput_ == nullptr) {
    boundOutput_ = &world().audio();
    voice_ = boundOutput_->createVoice();
    boundOutput_->setVolume(voice_, volume_);
  }
  return boundOutput_;
}

AudioSource::~AudioSource() {
  if (boundOutput_ != nullptr) boundOutput_->destroyVoice(voice_);
}

void AudioSource::setVolume(float volume01) {
  volume_ = std::clamp(volume01, 0.0f, 1.0f);
  output()->setVolume(voice_, volume_);
}

void AudioSource::play() {
  if (!clip) return;
  // C++17 evaluates output() before the arguments, so voice_ is already set on the first call.
  output()->play(voice_, clip, loop);
}

void AudioSource::stop() { output()->stop(voice_); }

bool AudioSource::isPlaying() const {
  return boundOutput_ != nullptr && boundOutput_->isPlaying(voice_);
}

double AudioSource::position() const {
  return boundOutput_ != nullptr ? boundOutput_->position(voice_) : 0.0;
}

}  // namespace eng
