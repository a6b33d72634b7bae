#pragma once
// The game's clips by name. They are baked into files at build time
// (tools/bake_clips), so start-up only reads them; a clip whose file is
// missing or damaged is logged once and synthesised on a worker thread
// instead, so the game always has its sound. A get() waits only for the
// clip it asks for.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace eng {
class Log;
}

namespace content {

class ClipLibrary {
 public:
  // Where the build bakes the clips.
  static std::filesystem::path bakedFolder();

  // The baked clips, logging any it cannot use to a log of its own (stderr).
  ClipLibrary();
  // The clips baked in `folder`; one line on `log` for each it cannot use.
  ClipLibrary(eng::Log& log, const std::filesystem::path& folder);
  ~ClipLibrary();
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;

  eng::AudioClipPtr get(std::string_view name);

 private:
  void load(eng::Log& log, const std::filesystem::path& folder);

  std::unique_ptr<eng::Log> ownLog_;
  std::map<std::string, std::shared_future<eng::AudioClipPtr>, std::less<>> clips_;
};

}  // namespace content
