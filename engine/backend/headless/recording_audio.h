#pragma once
// An audio output with a clock of its own and no sound: voices advance by
// the frame's duration, so tests can check what plays, at what volume and
// where it has got to. Each start of a clip is recorded.
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace eng {

class RecordingAudio final : public AudioOutput {
 public:
  struct Start {
    Voice voice;
    std::string clip;
    bool loop;
  };

  Voice createVoice() override;
  void destroyVoice(Voice voice) override;
  void play(Voice voice, AudioClipPtr clip, bool loop) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume01) override;
  bool isPlaying(Voice voice) const override;
  double position(Voice voice) const override;
  void advance(double seconds) override;
  void setPaused(bool paused) override { paused_ = paused; }
  bool paused() const { return paused_; }

  const std::vector<Start>& starts() const { return starts_; }
  float volume(Voice voice) const;
  std::string clipName(Voice voice) const;
  // Seconds during which a voice was audible (playing at volume > 0).
  double audibleSeconds(Voice voice) const;
  void clearStarts() { starts_.clear(); }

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
  std::vector<Start> starts_;
  bool paused_ = false;
};

}  // namespace eng
