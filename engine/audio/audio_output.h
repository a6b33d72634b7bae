#pragma once
// The audio device as the engine sees it: voices that play one clip each.
// A voice keeps playing at volume 0 (muting never stops or rewinds it).
#include "engine/audio/audio_clip.h"

namespace eng {

class AudioOutput {
 public:
  using Voice = int;
  virtual ~AudioOutput() = default;
  virtual Voice createVoice() = 0;
  virtual void destroyVoice(Voice voice) = 0;
  // Starts `clip` from its beginning, stopping whatever the voice played.
  virtual void play(Voice voice, AudioClipPtr clip, bool loop) = 0;
  virtual void stop(Voice voice) = 0;
  virtual void setVolume(Voice voice, float volume01) = 0;
  virtual bool isPlaying(Voice voice) const = 0;
  // Seconds into the current clip.
  virtual double position(Voice voice) const = 0;
  // Once per frame with the frame's duration (devices that keep their own clock ignore it).
  virtual void advance(double seconds) { (void)seconds; }
  // Pauses every voice where it is (the game is covered) or lets them all go
  // on from there. A voice's position does not move while paused.
  virtual void setPaused(bool paused) { (void)paused; }
  // Seconds of sound the device has mixed so far, for a device with a clock
  // of its own; negative for outputs that follow the game's clock.
  virtual double deviceSeconds() const { return -1; }
};

}  // namespace eng
