#include "engine/backend/headless/recording_audio.h"

#include <utility>

namespace eng {

void RecordingAudio::play(Voice voice, AudioClipPtr clip, bool loop) {
  if (hasVoice(voice) && clip) starts_.push_back({voice, clip->name, loop});
  SilentAudio::play(voice, std::move(clip), loop);
}

}  // namespace eng
