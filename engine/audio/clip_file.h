#pragma once
// A baked clip: one synthesised clip as the build writes it, so the game can
// load its sound at start-up instead of making it again.
//
// A baked clip is a plain WAV file (16-bit PCM, mono or stereo), so any audio
// tool plays it, with one chunk of our own that other readers skip: the
// checksum of the samples, so a damaged file is refused rather than played.
// Every integer little-endian, the chunks in this order:
//
//   offset  bytes  field
//        0      4  "RIFF", then the file's size less 8 (4 bytes)
//        8      4  "WAVE"
//       12     24  "fmt " chunk: PCM (1), channels, rate, byte rate, block, 16 bits
//       36      8  "swck" chunk header, 16 bytes of payload:
//       44      4    format version, kClipFileVersion
//       48      4    reserved, 0
//       52      8    clipChecksum of the samples
//       60      8  "data" chunk header: the samples' size in bytes
//       68  2 * n  the samples, int16, channels interleaved
//
// The file ends right after the last sample. The clip's name is the file's
// name without ".wav".
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/error.h"

namespace eng {

inline constexpr std::uint32_t kClipFileVersion = 1;
inline constexpr std::size_t kClipHeaderBytes = 68;
inline constexpr std::string_view kClipFileExtension = ".wav";
// Bytes of one clip file; the music, the longest clip, has about 5 MB.
inline constexpr std::uint64_t kMaxClipFileBytes = 256ull * 1024 * 1024;

// Samples are read and checked this many at a time (128 KiB), so checking
// the music never holds it whole.
inline constexpr std::size_t kClipReadBlockSamples = 64 * 1024;

// FNV-1a over the samples taken four at a time as 64-bit words, then mixed
// with the count: one multiply per 8 bytes keeps the 5 MB music well under a
// millisecond, and any damage to a word changes the result.
std::uint64_t clipChecksum(std::span<const std::int16_t> samples);

// The same checksum over samples that arrive in blocks of any size.
class ClipChecksum {
 public:
  void add(std::span<const std::int16_t> samples);
  std::uint64_t value() const;

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
  std::uint64_t count_ = 0;
  std::int16_t pending_[4] = {};
  std::size_t pendingCount_ = 0;
};

// What a baked clip's header says, checked against the file: enough to know
// the clip (its format and length) without reading its samples.
struct ClipFileHeader {
  int sampleRate = 0;
  int channels = 0;
  std::uint64_t dataOffset = 0;  // bytes from the file's start to the first sample
  std::size_t sampleCount = 0;   // int16 values, channels interleaved
  std::uint64_t checksum = 0;    // what the samples must sum to
};

// Writes `clip` to `path` through a temporary file beside it, so no reader
// ever finds half a clip under that name. False with `error` saying why.
bool writeClipFile(const eng::AudioClip& clip, const std::filesystem::path& path, std::string& error);

// The header of the clip at `path`: its chunks walked and checked against the
// file's size, no sample read. The error's where is the quoted path.
Result<ClipFileHeader> readClipHeader(const std::filesystem::path& path);

// Reads the samples through in blocks and checks them against the checksum,
// keeping none: a clip is trusted before the device plays it from its file.
Status checkClipSamples(const std::filesystem::path& path, const ClipFileHeader& header);

// The samples, read in blocks and checked.
Result<std::vector<std::int16_t>> readClipSamples(const std::filesystem::path& path, const ClipFileHeader& header);

// The clip stored at `path`, called `name`, samples and all; nullptr with
// `error` saying what is wrong with the file (missing, truncated, not a clip,
// damaged).
eng::AudioClipPtr readClipFile(const std::filesystem::path& path, std::string name, std::string& error);

}  // namespace eng
