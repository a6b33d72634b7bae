#pragma once
// The game's clips by name. They are baked into files at build time
// (tools/bake_clips), and a file's samples are read only once something can
// hear them: start-up reads each file's header (its format and length, all
// a silent run needs), and a sound device reads a cue's samples as it first
// plays it and plays the music from its file's pages. A clip baked as Ogg
// Vorbis (the browser's; an ".ogg" in place of the WAV) is left to a device
// that decodes it; its length comes from the file's pages. A clip whose file is
// missing or has a bad header is logged once and synthesised on a worker
// thread instead; one whose samples prove damaged when first heard is logged
// once then and synthesised in its place, so the game always has its sound.
// A get() waits only for the clip it asks for.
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
  // `log` outlives the library's clips (they log to it when first heard).
  ClipLibrary(eng::Log& log, const std::filesystem::path& folder);
  ~ClipLibrary();
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;

  eng::AudioClipPtr get(std::string_view name);

 private:
  void load(eng::Log& log, const std::filesystem::path& folder);

  std::shared_ptr<eng::Log> ownLog_;
  std::map<std::string, std::shared_future<eng::AudioClipPtr>, std::less<>> clips_;
};

// What a clip sounds like, whether its samples are held or still in its file
// (tests and tools; a device uses the source's own calls).
eng::AudioClipPtr heldClip(const eng::AudioClipPtr& clip);

}  // namespace content
