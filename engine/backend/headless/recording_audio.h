#pragma once
// The headless backend's audio: a silent output on the game's clock (what
// plays, at what volume, where it has got to) that records each start of a
// clip, so tests and the state dump can tell what was heard.
#include <string>
#include <vector>

#include "engine/audio/silent_audio.h"

namespace eng {

class RecordingAudio final : public SilentAudio {
 public:
  struct Start {
    Voice voice;
    std::string clip;
    bool loop;
  };

  void play(Voice voice, AudioClipPtr clip, bool loop) override;

  const std::vector<Start>& starts() const { return starts_; }
  void clearStarts() { starts_.clear(); }

 private:
  std::vector<Start> starts_;
};

}  // namespace eng
