/*
 * Writes clips as WAV files and reads them back in two passes, header first and samples after.
 * readClipHeader walks the chunks and returns a ClipFileHeader; its offset, count and checksum
 * then drive walkSamples, which opens the file again and feeds each block to a ClipChecksum and to
 * a callback. checkClipSamples passes a callback that keeps nothing, readClipSamples one that
 * appends, and readClipFile joins both passes into a clip. Writer and readers must agree on the
 * chunk layout and on the checksum, so a change to either belongs on both sides.
 */
#include "engine/audio/clip_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/detail_file_bytes.h"
#include "engine/core/file_access.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A four-byte tag and a four-byte payload size; the size does not count these eight bytes.
constexpr std::size_t kChunkHeaderBytes = 8;
// The writer's "fmt " payload and the least the reader accepts; of a longer one only the first 16
// bytes are read.
constexpr std::uint32_t kFmtBytes = 16;
// The payload holds the version at 0, four reserved bytes at 4 and the checksum at 8.
constexpr std::uint32_t kChecksumBytes = 16;
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kBitsPerSample = 16;
// A clip's rate within what any audio device can play; anything else is a bad header.
constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;

using audio_detail::getLittle;
using File = FilePtr;

// Opens a clip for reading: a regular file within the bound, never a FIFO
// or a device that would block or never end.
Result<File> openClip(const fs::path& path) {
  Result<OpenedFile> opened = openBoundedFile(path, kMaxClipFileBytes);
  if (!opened) return opened.error();
  return std::move(opened->file);
}

// Lowest byte first whatever the host's order: 44100 (0xAC44) as 32 bits becomes 44 AC 00 00.
template <class T>
void putLittle(unsigned char* at, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}


// Samples are stored little-endian; only a big-endian host has work to do.
void swapToOrFromLittle(std::span<std::int16_t> samples) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::int16_t& s : samples) {
      // Through unsigned, so the right shift brings in zeros instead of copies of the sign bit:
      // 0x80FF becomes 0xFF80.
      const auto u = static_cast<std::uint16_t>(s);
      s = static_cast<std::int16_t>(static_cast<std::uint16_t>(u >> 8 | u << 8));
    }
  }
}

// The array type admits only four-character literals; the fifth element is the terminator, which
// is never copied or compared.
void putTag(unsigned char* at, const char (&tag)[5]) { std::memcpy(at, tag, 4); }
bool isTag(const unsigned char* at, const char (&tag)[5]) { return std::memcmp(at, tag, 4) == 0; }

std::string quoted(const fs::path& path) {
  std::string text = path.string();
  text.insert(text.begin(), '"');
  text.push_back('"');
  return text;
}

}  // namespace

// Samples are summed four at a time as one 64-bit word; a block read may end
// inside a word, so up to three wait in `pending_` for the next block.
void ClipChecksum::add(std::span<const std::int16_t> samples) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  // Through 16 unsigned bits first: widening a negative sample directly would set all the higher
  // bits and swamp its neighbours in the word. -1 becomes 0xFFFF.
  const auto u = [](std::int16_t s) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(s)); };
  // `i` counts the samples taken from this block: first those that complete a waiting word, then
  // whole words, then the rest. With three waiting and six arriving, one completes the word, four
  // make the next and one waits.
  std::size_t i = 0;
  while (pendingCount_ > 0 && pendingCount_ < 4 && i < samples.size()) pending_[pendingCount_++] = samples[i++];
  // A block too short to fill the word leaves the count below four, and the loops below then find
  // nothing left to take.
  if (pendingCount_ == 4) {
    hash_ = (hash_ ^ (u(pending_[0]) | u(pending_[1]) << 16 | u(pending_[2]) << 32 | u(pending_[3]) << 48)) * kPrime;
    pendingCount_ = 0;
  }
  for (; i + 4 <= samples.size(); i += 4) {
    const std::uint64_t word = u(samples[i]) | u(samples[i + 1]) << 16 | u(samples[i + 2]) << 32 | u(samples[i + 3]) << 48;
    hash_ = (hash_ ^ word) * kPrime;
  }
  // Samples are left here only when nothing waits any more, so at most three are stored and the
  // count is back in 0 to 3 for the next call.
  for (; i < samples.size(); ++i) pending_[pendingCount_++] = samples[i];
  count_ += samples.size();
}

// Works on copies of the state, so it can be asked midway and add() can still go on afterwards.
std::uint64_t ClipChecksum::value() const {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  // Waiting samples keep the places they would have in a full word and the missing ones count as
  // zero: 1 and 2 give 0x20001.
  std::uint64_t tail = 0;
  for (std::size_t k = 0; k < pendingCount_; ++k)
    tail |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(pending_[k])) << (16 * k);
  std::uint64_t hash = (hash_ ^ tail) * kPrime;
  // The count tells apart clips that differ only in zeros at the end: {5} and {5, 0} have the same
  // tail, but counts of 1 and 2.
  hash = (hash ^ count_) * kPrime;
  // Final avalanche (MurmurHash3's), so the top bits hear every byte too.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  return hash;
}

std::uint64_t clipChecksum(std::span<const std::int16_t> samples) {
  ClipChecksum sum;
  sum.add(samples);
  return sum.value();
}

bool writeClipFile(const eng::AudioClip& clip, const fs::path& path, std::string& error) {
  // Both refusals come before any file is touched, so an earlier clip at `path` survives them.
  if (clip.channels != 1 && clip.channels != 2) {
    error = "clip \"" + clip.name + "\" has " + std::to_string(clip.channels) + " channels";
    return false;
  }
  const std::uint64_t dataBytes = clip.samples.size() * sizeof(std::int16_t);
  // Leaving room for the whole header keeps both 32-bit size fields below exact; beyond this the
  // casts would cut them.
  if (dataBytes > 0xFFFFFFFFull - kClipHeaderBytes) {
    error = "clip \"" + clip.name + "\" is too long for a WAV file";
    return false;
  }
  const auto channels = static_cast<std::uint16_t>(clip.channels);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  const auto block = static_cast<std::uint16_t>(channels * sizeof(std::int16_t));
  // Zeroed, which also gives the reserved bytes 48 to 51 their value, as nothing below writes
  // them.
  std::array<unsigned char, kClipHeaderBytes> header{};
  putTag(&header[0], "RIFF");
  // The RIFF size leaves out its own tag and size field: 1000 samples make 2000 data bytes, so
  // 2060 is stored for a file of 2068.
  putLittle<std::uint32_t>(&header[4], static_cast<std::uint32_t>(kClipHeaderBytes - 8 + dataBytes));
  putTag(&header[8], "WAVE");
  putTag(&header[12], "fmt ");
  putLittle<std::uint32_t>(&header[16], kFmtBytes);
  putLittle<std::uint16_t>(&header[20], kPcm);
  putLittle<std::uint16_t>(&header[22], channels);
  putLittle<std::uint32_t>(&header[24], rate);
  // Bytes per second: stereo at 44100 Hz has 4-byte frames, which makes 176400.
  putLittle<std::uint32_t>(&header[28], rate * block);
  putLittle<std::uint16_t>(&header[32], block);
  putLittle<std::uint16_t>(&header[34], kBitsPerSample);
  putTag(&header[36], "swck");
  putLittle<std::uint32_t>(&header[40], kChecksumBytes);
  putLittle<std::uint32_t>(&header[44], kClipFileVersion);
  // Summed in host order, before the swap below. walkSamples sums after swapping back, so both get
  // the same value on either kind of host.
  putLittle<std::uint64_t>(&header[52], clipChecksum(clip.samples));
  putTag(&header[60], "data");
  putLittle<std::uint32_t>(&header[64], static_cast<std::uint32_t>(dataBytes));

  // A copy, because the swap works in place and the caller's clip must stay as it is.
  std::vector<std::int16_t> stored = clip.samples;
  swapToOrFromLittle(stored);

  fs::path temporary = path;
  temporary += ".part";
  {
    // "wb" empties a temporary file left by an earlier failed run.
    File file(std::fopen(temporary.string().c_str(), "wb"));
    if (!file) {
      error = "cannot create " + quoted(temporary) + ": " + std::strerror(errno);
      return false;
    }
    // An empty clip passes: writing no samples returns 0, which equals its size. After a short
    // write `file` still owns the handle; otherwise release() gives it up, so that it is not
    // closed twice.
    const bool written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                         std::fwrite(stored.data(), sizeof(std::int16_t), stored.size(), file.get()) == stored.size();
    // fclose reports a write that only failed as the buffer was flushed.
    if (!written || std::fclose(file.release()) != 0) {
      // The message is built before the removal, which could change errno.
      error = "cannot write " + quoted(temporary) + ": " + std::strerror(errno);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The final name is taken only once the file is complete and closed; an earlier clip of that
  // name is replaced here.
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot move " + quoted(temporary) + " to " + quoted(path) + ": " + ec.message();
    return false;
  }
  return true;
}

Result<ClipFileHeader> readClipHeader(const fs::path& path) {
  const auto fail = [&path](std::string why) -> Result<ClipFileHeader> { return Error{quoted(path), std::move(why)}; };
  Result<File> opened = openClip(path);
  if (!opened) return fail(opened.error().why);
  File file = std::move(*opened);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return fail(std::string("cannot seek: ") + std::strerror(errno));
  const long end = std::ftell(file.get());
  if (end < 0) return fail(std::string("cannot tell its size: ") + std::strerror(errno));
  // The measured size, not the one stored in the file, is what every bound in the walk is checked
  // against.
  const auto fileBytes = static_cast<std::uint64_t>(end);
  // Reads `count` bytes at `at`; the walk below has checked they are in the file.
  const auto readAt = [&file](std::uint64_t at, unsigned char* into, std::size_t count) {
    return std::fseek(file.get(), static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(into, 1, count, file.get()) == count;
  };
  const auto unreadable = [&] { return fail(std::string("cannot read it: ") + std::strerror(errno)); };

  constexpr std::size_t kRiffBytes = 12;
  if (fileBytes < kRiffBytes)
    return fail("truncated: " + std::to_string(fileBytes) + " bytes, less than a WAV file's " +
                std::to_string(kRiffBytes) + "-byte start");
  std::array<unsigned char, kRiffBytes> riff{};
  if (!readAt(0, riff.data(), riff.size())) return unreadable();
  if (!isTag(&riff[0], "RIFF") || !isTag(&riff[8], "WAVE"))
    return fail("not a WAV file (no \"RIFF\" and \"WAVE\" at its start)");
  // Widened before the addition: a stored 0xFFFFFFFF would otherwise wrap round to 7.
  const std::uint64_t said = std::uint64_t{getLittle<std::uint32_t>(&riff[4])} + 8;
  if (said != fileBytes)
    return fail(std::string(fileBytes < said ? "truncated: " : "wrong size: ") + std::to_string(fileBytes) +
                " bytes, the file says " + std::to_string(said));

  // The chunks, as any WAV reader walks them; each is padded to an even size.
  // Only the small ones are read: the samples stay in the file.
  std::array<unsigned char, kFmtBytes> fmt{};
  std::array<unsigned char, kChecksumBytes> sum{};
  // Chunks may come in any order, and of a repeated one the last counts. A "fmt " or "swck" chunk
  // that is too short is passed over and then reported as absent.
  bool haveFmt = false, haveSum = false, haveData = false;
  ClipFileHeader header;
  std::uint32_t dataBytes = 0;
  for (std::uint64_t at = kRiffBytes; at < fileBytes;) {
    // The loop condition keeps `at` below the file's size, so this subtraction cannot wrap.
    if (fileBytes - at < kChunkHeaderBytes) return fail("truncated: a chunk header cut at byte " + std::to_string(at));
    std::array<unsigned char, kChunkHeaderBytes> chunk{};
    if (!readAt(at, chunk.data(), chunk.size())) return unreadable();
    const std::uint32_t size = getLittle<std::uint32_t>(&chunk[4]);
    // Compared by subtraction: a damaged size must not overflow into a fit.
    if (size > fileBytes - at - kChunkHeaderBytes)
      return fail("truncated: the \"" + std::string(reinterpret_cast<const char*>(chunk.data()), 4) + "\" chunk says " +
                  std::to_string(size) + " bytes, the file has " + std::to_string(fileBytes - at - kChunkHeaderBytes));
    const std::uint64_t payload = at + kChunkHeaderBytes;
    if (isTag(chunk.data(), "fmt ") && size >= kFmtBytes) {
      if (!readAt(payload, fmt.data(), fmt.size())) return unreadable();
      haveFmt = true;
    }
    if (isTag(chunk.data(), "swck") && size >= kChecksumBytes) {
      if (!readAt(payload, sum.data(), sum.size())) return unreadable();
      haveSum = true;
    }
    if (isTag(chunk.data(), "data")) {
      haveData = true;
      // Only the place and size are noted; walkSamples seeks here later.
      header.dataOffset = payload;
      dataBytes = size;
    }
    // Steps over the padding byte: a payload of 5 bytes takes up 6. If the last chunk is odd and
    // unpadded, `at` lands one past the end, which still ends the loop.
    at = payload + size + (size & 1u);
  }
  if (!haveFmt || !haveData) return fail(std::string("no \"") + (!haveFmt ? "fmt " : "data") + "\" chunk");
  if (!haveSum) return fail("no checksum (\"swck\" chunk): not baked by this game, or rewritten by another tool");
  const auto version = getLittle<std::uint32_t>(&sum[0]);
  if (version != kClipFileVersion)
    return fail("format version " + std::to_string(version) + ", this game reads " + std::to_string(kClipFileVersion));
  // The byte rate at 8 and the block size at 12 are not looked at; the frame size below comes from
  // the channels alone.
  const auto format = getLittle<std::uint16_t>(&fmt[0]);
  const auto channels = getLittle<std::uint16_t>(&fmt[2]);
  const auto rate = getLittle<std::uint32_t>(&fmt[4]);
  const auto bits = getLittle<std::uint16_t>(&fmt[14]);
  if (format != kPcm || bits != kBitsPerSample)
    return fail("format " + std::to_string(format) + " with " + std::to_string(bits) +
                "-bit samples; the game reads 16-bit PCM");
  if (rate < kLowestRate || rate > kHighestRate) return fail("sample rate " + std::to_string(rate) + " Hz");
  if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels");
  // Must follow the channel check, since zero channels would divide by zero. A stereo frame is 4
  // bytes, so 10 bytes are refused and 12 make three frames.
  if (dataBytes % (channels * sizeof(std::int16_t)) != 0)
    return fail(std::to_string(dataBytes) + " bytes of samples do not split into " + std::to_string(channels) +
                "-channel frames");
  header.sampleRate = static_cast<int>(rate);
  header.channels = static_cast<int>(channels);
  // Counts single values, not frames: 12 bytes of stereo are 6 samples.
  header.sampleCount = dataBytes / sizeof(std::int16_t);
  header.checksum = getLittle<std::uint64_t>(&sum[8]);
  return header;
}

namespace {

// Reads the samples `header` points at in blocks, handing each to `take`
// (which may keep it), and checks them against the stored checksum.
Status walkSamples(const fs::path& path, const ClipFileHeader& header,
                   const std::function<void(std::span<const std::int16_t>)>& take) {
  const auto fail = [&path](std::string why) -> Status { return Error{quoted(path), std::move(why)}; };
  Result<File> opened = openClip(path);
  if (!opened) return fail(opened.error().why);
  File file = std::move(*opened);
  if (std::fseek(file.get(), static_cast<long>(header.dataOffset), SEEK_SET) != 0)
    return fail(std::string("cannot seek: ") + std::strerror(errno));
  // A multiple of four samples, so the checksum's words never straddle blocks.
  std::vector<std::int16_t> block(std::min<std::size_t>(header.sampleCount, kClipReadBlockSamples));
  ClipChecksum sum;
  // For 150000 samples the blocks hold 65536, 65536 and 18928. An empty clip skips the loop, and
  // its checksum is still compared.
  for (std::size_t done = 0; done < header.sampleCount;) {
    const std::size_t count = std::min(block.size(), header.sampleCount - done);
    if (std::fread(block.data(), sizeof(std::int16_t), count, file.get()) != count)
      return fail(std::feof(file.get()) ? std::string("truncated while read: the file got shorter")
                                        : std::string("cannot read it: ") + std::strerror(errno));
    const std::span<std::int16_t> read(block.data(), count);
    // Before both the sum and `take`, which expect host order.
    swapToOrFromLittle(read);
    sum.add(read);
    take(read);
    done += count;
  }
  // Known only at the end, when `take` has already had every block, so a caller must drop what it
  // gathered on failure.
  if (sum.value() != header.checksum) return fail("damaged: the samples do not match their checksum");
  return Status::success();
}

}  // namespace

Status checkClipSamples(const fs::path& path, const ClipFileHeader& header) {
  return walkSamples(path, header, [](std::span<const std::int16_t>) {});
}

Result<std::vector<std::int16_t>> readClipSamples(const fs::path& path, const ClipFileHeader& header) {
  std::vector<std::int16_t> samples;
  samples.reserve(header.sampleCount);
  const Status read = walkSamples(path, header, [&samples](std::span<const std::int16_t> block) {
    samples.insert(samples.end(), block.begin(), block.end());
  });
  // Returning the error discards the samples collected so far.
  if (!read) return read.error();
  return samples;
}

eng::AudioClipPtr readClipFile(const fs::path& path, std::string name, std::string& error) {
  const Result<ClipFileHeader> header = readClipHeader(path);
  if (!header) {
    // Only the reason is passed on; the quoted path in the error's `where` is dropped.
    error = header.error().why;
    return nullptr;
  }
  Result<std::vector<std::int16_t>> samples = readClipSamples(path, *header);
  if (!samples) {
    error = samples.error().why;
    return nullptr;
  }
  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = header->sampleRate;
  clip->channels = header->channels;
  clip->samples = std::move(*samples);
  return clip;
}

}  // namespace eng
