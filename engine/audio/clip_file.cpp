#include "engine/audio/clip_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kFmtBytes = 16;
constexpr std::uint32_t kChecksumBytes = 16;
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kBitsPerSample = 16;
// A clip's rate within what any audio device can play; anything else is a bad header.
constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

template <class T>
void putLittle(unsigned char* at, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <class T>
T getLittle(const unsigned char* at) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
  return value;
}

// Samples are stored little-endian; only a big-endian host has work to do.
void swapToOrFromLittle(std::span<std::int16_t> samples) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::int16_t& s : samples) {
      const auto u = static_cast<std::uint16_t>(s);
      s = static_cast<std::int16_t>(static_cast<std::uint16_t>(u >> 8 | u << 8));
    }
  }
}

void putTag(unsigned char* at, const char (&tag)[5]) { std::memcpy(at, tag, 4); }
bool isTag(const unsigned char* at, const char (&tag)[5]) { return std::memcmp(at, tag, 4) == 0; }

std::string quoted(const fs::path& path) {
  std::string text = path.string();
  text.insert(text.begin(), '"');
  text.push_back('"');
  return text;
}

}  // namespace

std::uint64_t clipChecksum(std::span<const std::int16_t> samples) {
  constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t hash = kOffset;
  std::size_t i = 0;
  for (; i + 4 <= samples.size(); i += 4) {
    const std::uint64_t word = static_cast<std::uint64_t>(static_cast<std::uint16_t>(samples[i])) |
                               static_cast<std::uint64_t>(static_cast<std::uint16_t>(samples[i + 1])) << 16 |
                               static_cast<std::uint64_t>(static_cast<std::uint16_t>(samples[i + 2])) << 32 |
                               static_cast<std::uint64_t>(static_cast<std::uint16_t>(samples[i + 3])) << 48;
    hash = (hash ^ word) * kPrime;
  }
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < samples.size(); ++k)
    tail |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(samples[i + k])) << (16 * k);
  hash = (hash ^ tail) * kPrime;
  hash = (hash ^ samples.size()) * kPrime;
  // Final avalanche (MurmurHash3's), so the top bits hear every byte too.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  return hash;
}

bool writeClipFile(const eng::AudioClip& clip, const fs::path& path, std::string& error) {
  if (clip.channels != 1 && clip.channels != 2) {
    error = "clip \"" + clip.name + "\" has " + std::to_string(clip.channels) + " channels";
    return false;
  }
  const std::uint64_t dataBytes = clip.samples.size() * sizeof(std::int16_t);
  if (dataBytes > 0xFFFFFFFFull - kClipHeaderBytes) {
    error = "clip \"" + clip.name + "\" is too long for a WAV file";
    return false;
  }
  const auto channels = static_cast<std::uint16_t>(clip.channels);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  const auto block = static_cast<std::uint16_t>(channels * sizeof(std::int16_t));
  std::array<unsigned char, kClipHeaderBytes> header{};
  putTag(&header[0], "RIFF");
  putLittle<std::uint32_t>(&header[4], static_cast<std::uint32_t>(kClipHeaderBytes - 8 + dataBytes));
  putTag(&header[8], "WAVE");
  putTag(&header[12], "fmt ");
  putLittle<std::uint32_t>(&header[16], kFmtBytes);
  putLittle<std::uint16_t>(&header[20], kPcm);
  putLittle<std::uint16_t>(&header[22], channels);
  putLittle<std::uint32_t>(&header[24], rate);
  putLittle<std::uint32_t>(&header[28], rate * block);
  putLittle<std::uint16_t>(&header[32], block);
  putLittle<std::uint16_t>(&header[34], kBitsPerSample);
  putTag(&header[36], "swck");
  putLittle<std::uint32_t>(&header[40], kChecksumBytes);
  putLittle<std::uint32_t>(&header[44], kClipFileVersion);
  putLittle<std::uint64_t>(&header[52], clipChecksum(clip.samples));
  putTag(&header[60], "data");
  putLittle<std::uint32_t>(&header[64], static_cast<std::uint32_t>(dataBytes));

  std::vector<std::int16_t> stored = clip.samples;
  swapToOrFromLittle(stored);

  fs::path temporary = path;
  temporary += ".part";
  {
    File file(std::fopen(temporary.string().c_str(), "wb"));
    if (!file) {
      error = "cannot create " + quoted(temporary) + ": " + std::strerror(errno);
      return false;
    }
    const bool written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                         std::fwrite(stored.data(), sizeof(std::int16_t), stored.size(), file.get()) == stored.size();
    // fclose reports a write that only failed as the buffer was flushed.
    if (!written || std::fclose(file.release()) != 0) {
      error = "cannot write " + quoted(temporary) + ": " + std::strerror(errno);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot move " + quoted(temporary) + " to " + quoted(path) + ": " + ec.message();
    return false;
  }
  return true;
}

eng::AudioClipPtr readClipFile(const fs::path& path, std::string name, std::string& error) {
  File file(std::fopen(path.string().c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    error = std::string("cannot seek: ") + std::strerror(errno);
    return nullptr;
  }
  const long end = std::ftell(file.get());
  std::rewind(file.get());
  if (end < 0) {
    error = std::string("cannot tell its size: ") + std::strerror(errno);
    return nullptr;
  }
  const auto fileBytes = static_cast<std::uint64_t>(end);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(fileBytes));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    error = std::string("cannot read it: ") + std::strerror(errno);
    return nullptr;
  }
  constexpr std::size_t kRiffBytes = 12;
  if (fileBytes < kRiffBytes) {
    error = "truncated: " + std::to_string(fileBytes) + " bytes, less than a WAV file's " +
            std::to_string(kRiffBytes) + "-byte start";
    return nullptr;
  }
  if (!isTag(&bytes[0], "RIFF") || !isTag(&bytes[8], "WAVE")) {
    error = "not a WAV file (no \"RIFF\" and \"WAVE\" at its start)";
    return nullptr;
  }
  const std::uint64_t said = std::uint64_t{getLittle<std::uint32_t>(&bytes[4])} + 8;
  if (said != fileBytes) {
    error = std::string(fileBytes < said ? "truncated: " : "wrong size: ") + std::to_string(fileBytes) +
            " bytes, the file says " + std::to_string(said);
    return nullptr;
  }

  // The chunks, as any WAV reader walks them; each is padded to an even size.
  const unsigned char* fmt = nullptr;
  const unsigned char* sum = nullptr;
  const unsigned char* data = nullptr;
  std::uint32_t dataBytes = 0;
  for (std::uint64_t at = kRiffBytes; at < fileBytes;) {
    if (fileBytes - at < kChunkHeaderBytes) {
      error = "truncated: a chunk header cut at byte " + std::to_string(at);
      return nullptr;
    }
    const unsigned char* chunk = &bytes[static_cast<std::size_t>(at)];
    const std::uint32_t size = getLittle<std::uint32_t>(chunk + 4);
    // Compared by subtraction: a damaged size must not overflow into a fit.
    if (size > fileBytes - at - kChunkHeaderBytes) {
      error = "truncated: the \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" chunk says " +
              std::to_string(size) + " bytes, the file has " + std::to_string(fileBytes - at - kChunkHeaderBytes);
      return nullptr;
    }
    const unsigned char* payload = chunk + kChunkHeaderBytes;
    if (isTag(chunk, "fmt ") && size >= kFmtBytes) fmt = payload;
    if (isTag(chunk, "swck") && size >= kChecksumBytes) sum = payload;
    if (isTag(chunk, "data")) {
      data = payload;
      dataBytes = size;
    }
    at += kChunkHeaderBytes + size + (size & 1u);
  }
  if (fmt == nullptr || data == nullptr) {
    error = std::string("no \"") + (fmt == nullptr ? "fmt " : "data") + "\" chunk";
    return nullptr;
  }
  if (sum == nullptr) {
    error = "no checksum (\"swck\" chunk): not baked by this game, or rewritten by another tool";
    return nullptr;
  }
  const auto version = getLittle<std::uint32_t>(sum);
  if (version != kClipFileVersion) {
    error = "format version " + std::to_string(version) + ", this game reads " + std::to_string(kClipFileVersion);
    return nullptr;
  }
  const auto format = getLittle<std::uint16_t>(fmt);
  const auto channels = getLittle<std::uint16_t>(fmt + 2);
  const auto rate = getLittle<std::uint32_t>(fmt + 4);
  const auto bits = getLittle<std::uint16_t>(fmt + 14);
  if (format != kPcm || bits != kBitsPerSample) {
    error = "format " + std::to_string(format) + " with " + std::to_string(bits) +
            "-bit samples; the game reads 16-bit PCM";
    return nullptr;
  }
  if (rate < kLowestRate || rate > kHighestRate) {
    error = "sample rate " + std::to_string(rate) + " Hz";
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    error = std::to_string(channels) + " channels";
    return nullptr;
  }
  if (dataBytes % (channels * sizeof(std::int16_t)) != 0) {
    error = std::to_string(dataBytes) + " bytes of samples do not split into " + std::to_string(channels) +
            "-channel frames";
    return nullptr;
  }

  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(rate);
  clip->channels = static_cast<int>(channels);
  clip->samples.resize(dataBytes / sizeof(std::int16_t));
  if (dataBytes > 0) std::memcpy(clip->samples.data(), data, dataBytes);
  swapToOrFromLittle(clip->samples);
  if (clipChecksum(clip->samples) != getLittle<std::uint64_t>(sum + 8)) {
    error = "damaged: the samples do not match their checksum";
    return nullptr;
  }
  return clip;
}

}  // namespace eng
