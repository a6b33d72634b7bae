#pragma once
// An audio player on an object: one voice of the audio output.
#include "engine/audio/audio_output.h"
#include "engine/core/component.h"

namespace eng {

class AudioSource final : public Component {
 public:
  std::string_view typeName() const override { return "AudioSource"; }
  ~AudioSource() override;

  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void setVolume(float volume01);
  // Plays `clip` from the start, stopping what this player played.
  void play();
  void stop();
  bool isPlaying() const;
  double position() const;

 private:
  AudioOutput* output();
  AudioOutput::Voice voice_ = -1;
  AudioOutput* boundOutput_ = nullptr;
  float volume_ = 1;
};

}  // namespace eng
