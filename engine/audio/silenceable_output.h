#pragma once
// An audio output that can be silenced as a whole, for a moment when the
// game must not be heard (a full-screen ad over it), without touching what
// the game asked for: every voice keeps playing, and the volume each was
// last given comes back the moment the silence ends.
#include <memory>
#include <unordered_map>

#include "engine/audio/audio_output.h"

namespace eng {

class SilenceableOutput final : public AudioOutput {
 public:
  explicit SilenceableOutput(std::unique_ptr<AudioOutput> inner) : inner_(std::move(inner)) {}

  void setSilenced(bool silenced) {
    if (silenced == silenced_) return;
    silenced_ = silenced;
    for (const auto& [voice, volume] : volumes_) inner_->setVolume(voice, silenced_ ? 0.0f : volume);
  }
  bool silenced() const { return silenced_; }
  // The volume the game last gave `voice` (1 for one never set).
  float requestedVolume(Voice voice) const {
    const auto it = volumes_.find(voice);
    return it == volumes_.end() ? 1.0f : it->second;
  }
  AudioOutput& inner() { return *inner_; }
  const AudioOutput& inner() const { return *inner_; }

  Voice createVoice() override {
    const Voice voice = inner_->createVoice();
    volumes_[voice] = 1.0f;
    if (silenced_) inner_->setVolume(voice, 0.0f);
    return voice;
  }
  void destroyVoice(Voice voice) override {
    volumes_.erase(voice);
    inner_->destroyVoice(voice);
  }
  void play(Voice voice, AudioClipPtr clip, bool loop) override { inner_->play(voice, std::move(clip), loop); }
  void stop(Voice voice) override { inner_->stop(voice); }
  void setVolume(Voice voice, float volume01) override {
    volumes_[voice] = volume01;
    if (!silenced_) inner_->setVolume(voice, volume01);
  }
  bool isPlaying(Voice voice) const override { return inner_->isPlaying(voice); }
  double position(Voice voice) const override { return inner_->position(voice); }
  void advance(double seconds) override { inner_->advance(seconds); }
  double deviceSeconds() const override { return inner_->deviceSeconds(); }

 private:
  std::unique_ptr<AudioOutput> inner_;
  std::unordered_map<Voice, float> volumes_;
  bool silenced_ = false;
};

}  // namespace eng
