#pragma once
// A baked clip: one synthesised clip as the build writes it, so the game can
// load its sound at start-up instead of making it again.
//
// A .clip file, every integer little-endian:
//
//   offset  bytes  field
//        0      4  magic "SWCL"
//        4      4  format version, kClipFileVersion
//        8      4  sample rate, Hz
//       12      4  channels: 1 mono, 2 stereo
//       16      8  sample count: int16 values, channels interleaved
//       24      8  clipChecksum of the samples
//       32  2 * n  the samples, int16
//
// The file ends right after the last sample. The clip's name is the file's
// name without ".clip".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng {

inline constexpr std::uint32_t kClipFileVersion = 1;
inline constexpr std::size_t kClipHeaderBytes = 32;

// FNV-1a over the samples taken four at a time as 64-bit words, then mixed
// with the count: one multiply per 8 bytes keeps the 5 MB music well under a
// millisecond, and any damage to a word changes the result.
std::uint64_t clipChecksum(std::span<const std::int16_t> samples);

// Writes `clip` to `path` through a temporary file beside it, so no reader
// ever finds half a clip under that name. False with `error` saying why.
bool writeClipFile(const eng::AudioClip& clip, const std::filesystem::path& path, std::string& error);

// The clip stored at `path`, called `name`; nullptr with `error` saying what
// is wrong with the file (missing, truncated, not a clip, damaged).
eng::AudioClipPtr readClipFile(const std::filesystem::path& path, std::string name, std::string& error);

}  // namespace eng
