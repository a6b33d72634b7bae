#pragma once
// A clip baked as Ogg Vorbis: what the browser build ships in place of the
// WAV files (a tenth of the download). The game never decodes one itself; a
// sound device that reads Ogg (SDL_mixer) plays the file. Start-up only needs
// the clip's format and length, which the stream's first and last pages say:
// the identification header (channels, rate) and the last granule position
// (the number of sample frames).
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "engine/core/error.h"

namespace eng {

inline constexpr std::string_view kOggClipExtension = ".ogg";

struct OggClipHeader {
  int sampleRate = 0;
  int channels = 0;
  std::size_t sampleCount = 0;  // int16 values once decoded, channels interleaved
};

// Reads the first page and the last pages of the Ogg Vorbis file at `path`;
// no audio is decoded. The error's where is the quoted path.
Result<OggClipHeader> readOggClipHeader(const std::filesystem::path& path);

}  // namespace eng
