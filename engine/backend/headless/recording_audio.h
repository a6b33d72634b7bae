#pragma once
// The headless backend's audio: a silent output on the game's clock (what
// plays, at what volume, where it has got to) that records each start of a
// clip, so tests and the state dump can tell what was heard. Only the last
// kKeptStarts are kept, with a count of all, so a run of days stays small.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/audio/silent_audio.h"

namespace eng {

class RecordingAudio final : public SilentAudio {
 public:
  struct Start {
    Voice voice;
    std::string clip;
    bool loop;
  };

  static constexpr std::size_t kKeptStarts = 10000;

  void play(Voice voice, AudioClipPtr clip, bool loop) override;

  // The last kKeptStarts starts, oldest first.
  const std::deque<Start>& starts() const { return starts_; }
  // Every start of the run, kept or not (clearStarts() leaves it).
  std::uint64_t startCount() const { return startCount_; }
  void clearStarts() { starts_.clear(); }

 private:
  std::deque<Start> starts_;
  std::uint64_t startCount_ = 0;
};

}  // namespace eng
