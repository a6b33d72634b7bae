/*
 * Records a start before passing it on, as the clip is moved away then; dead voices and null clips
 * go uncounted.
 */
#include "engine/backend/headless/recording_audio.h"

#include <utility>

namespace eng {

void RecordingAudio::play(Voice voice, AudioClipPtr clip, bool loop) {
  if (hasVoice(voice) && clip) {
    if (starts_.size() >= kKeptStarts) starts_.pop_front();
    starts_.push_back({voice, clip->name, loop});
    ++startCount_;
  }
  SilentAudio::play(voice, std::move(clip), loop);
}

}  // namespace eng
