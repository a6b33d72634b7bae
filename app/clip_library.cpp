/*
 * Starts one task per clip name and keeps shared futures, so a clip can be fetched repeatedly.
 */
#include "app/clip_library.h"

#include "content/audio/clip_synth.h"

namespace app {

ClipLibrary::ClipLibrary() {
  for (const std::string& name : content::clipNames())
    clips_.emplace(name, std::async(std::launch::async, [name] { return content::synthesizeClip(name); }).share());
}

ClipLibrary::~ClipLibrary() {
  for (auto& [name, clip] : clips_) clip.wait();
}

eng::AudioClipPtr ClipLibrary::get(std::string_view name) {
  auto it = clips_.find(name);
  // An unknown name gives null without waiting.
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace app
