#pragma once
// An audio output with a clock of its own and no sound: voices advance by
// the frame's duration, so what plays, at what volume and where it has got
// to can be asked as of a device. The window's audio keeps voices on one
// until its device opens; the headless backend's recording output is one.
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace eng {

class SilentAudio : public AudioOutput {
 public:
  Voice createVoice() override;
  void destroyVoice(Voice voice) override;
  void play(Voice voice, AudioClipPtr clip, bool loop) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume01) override;
  bool isPlaying(Voice voice) const override;
  double position(Voice voice) const override;
  void advance(double seconds) override;
  // Paused, the voices' clock stands: advance() moves nothing.
  void setPaused(bool paused) override { paused_ = paused; }
  bool paused() const { return paused_; }

  float volume(Voice voice) const;
  std::string clipName(Voice voice) const;
  // Seconds during which a voice was audible (playing at volume > 0).
  double audibleSeconds(Voice voice) const;

 protected:
  bool hasVoice(Voice voice) const { return state(voice) != nullptr; }

 private:
  struct State {
    bool alive = false;
    AudioClipPtr clip;
    bool loop = false;
    bool playing = false;
    float volume = 1;
    double position = 0;
    double audible = 0;
  };
  const State* state(Voice voice) const;
  std::vector<State> voices_;
  bool paused_ = false;
};

}  // namespace eng
