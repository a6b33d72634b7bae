#include "content/audio/clip_library.h"

#include "engine/audio/clip_file.h"
#include "content/audio/clip_synth.h"
#include "engine/core/log.h"
#include "engine/core/worker_launch.h"

#ifndef SWING_CLIPS_DIR
#define SWING_CLIPS_DIR "clips"
#endif

namespace content {
namespace {

namespace fs = std::filesystem;

std::shared_future<eng::AudioClipPtr> ready(eng::AudioClipPtr clip) {
  std::promise<eng::AudioClipPtr> promise;
  promise.set_value(std::move(clip));
  return promise.get_future().share();
}

std::shared_future<eng::AudioClipPtr> synthesizeInBackground(const std::string& name) {
  return std::async(eng::kWorkerLaunch, [name] { return content::synthesizeClip(name); }).share();
}

}  // namespace

fs::path ClipLibrary::bakedFolder() { return SWING_CLIPS_DIR; }

ClipLibrary::ClipLibrary() : ownLog_(std::make_unique<eng::Log>()) { load(*ownLog_, bakedFolder()); }

ClipLibrary::ClipLibrary(eng::Log& log, const fs::path& folder) { load(log, folder); }

ClipLibrary::~ClipLibrary() {
  for (auto& [name, clip] : clips_) clip.wait();
}

// Files are read here, on the caller's thread, so every log line comes from
// it too: the log is not shared with the synthesis threads.
void ClipLibrary::load(eng::Log& log, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    log.error("Clips: no baked clips in \"" + folder.string() + "\" (" +
              (ec ? ec.message() : std::string("not a folder")) + "): synthesising every clip");
    for (const std::string& name : content::clipNames()) clips_.emplace(name, synthesizeInBackground(name));
    return;
  }
  for (const std::string& name : content::clipNames()) {
    const fs::path path = folder / (name + std::string(eng::kClipFileExtension));
    std::string error;
    if (eng::AudioClipPtr clip = eng::readClipFile(path, name, error)) {
      clips_.emplace(name, ready(std::move(clip)));
      continue;
    }
    log.error("Clips: \"" + path.string() + "\": " + error + "; synthesising \"" + name + "\" instead");
    clips_.emplace(name, synthesizeInBackground(name));
  }
}

eng::AudioClipPtr ClipLibrary::get(std::string_view name) {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace content
