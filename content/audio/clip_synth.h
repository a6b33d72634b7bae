#pragma once
// Every sound of the game, made in code at start-up instead of shipped as
// files: the cues, the nine character voices and the background music.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace content {

// The clip called `name`, or nullptr when no clip has that name. The same
// name gives the same samples on every call.
eng::AudioClipPtr synthesizeClip(std::string_view name);

// Every name synthesizeClip knows, cues first, then "Voice1".."Voice9", then the music.
std::vector<std::string> clipNames();

}  // namespace content
