#pragma once
// The game's clips by name. Every clip is synthesised on worker threads as
// soon as the library is made, so the first scene does not wait for them
// one by one; a get() waits only for the clip it asks for.
#include <future>
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace app {

class ClipLibrary {
 public:
  ClipLibrary();
  ~ClipLibrary();
  eng::AudioClipPtr get(std::string_view name);

 private:
  std::map<std::string, std::shared_future<eng::AudioClipPtr>, std::less<>> clips_;
};

}  // namespace app
