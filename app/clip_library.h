#pragma once
// The game's clips by name, synthesised the first time each is asked for.
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace app {

class ClipLibrary {
 public:
  eng::AudioClipPtr get(std::string_view name);

 private:
  std::map<std::string, eng::AudioClipPtr, std::less<>> clips_;
};

}  // namespace app
