#include "app/clip_library.h"

#include "content/audio/clip_synth.h"

namespace app {

eng::AudioClipPtr ClipLibrary::get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  eng::AudioClipPtr clip = content::synthesizeClip(name);
  clips_.emplace(std::string(name), clip);
  return clip;
}

}  // namespace app
