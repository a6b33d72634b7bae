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

constexpr std::array<char, 4> kMagic{'S', 'W', 'C', 'L'};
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
  std::array<unsigned char, kClipHeaderBytes> header{};
  std::copy(kMagic.begin(), kMagic.end(), header.begin());
  putLittle<std::uint32_t>(&header[4], kClipFileVersion);
  putLittle<std::uint32_t>(&header[8], static_cast<std::uint32_t>(clip.sampleRate));
  putLittle<std::uint32_t>(&header[12], static_cast<std::uint32_t>(clip.channels));
  putLittle<std::uint64_t>(&header[16], clip.samples.size());
  putLittle<std::uint64_t>(&header[24], clipChecksum(clip.samples));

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
  if (fileBytes < kClipHeaderBytes) {
    error = "truncated: " + std::to_string(fileBytes) + " bytes, less than the " + std::to_string(kClipHeaderBytes) +
            "-byte header";
    return nullptr;
  }

  std::array<unsigned char, kClipHeaderBytes> header{};
  if (std::fread(header.data(), 1, header.size(), file.get()) != header.size()) {
    error = "cannot read the header";
    return nullptr;
  }
  if (!std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
    error = "not a clip file (no \"SWCL\" at its start)";
    return nullptr;
  }
  const auto version = getLittle<std::uint32_t>(&header[4]);
  const auto rate = getLittle<std::uint32_t>(&header[8]);
  const auto channels = getLittle<std::uint32_t>(&header[12]);
  const auto count = getLittle<std::uint64_t>(&header[16]);
  const auto checksum = getLittle<std::uint64_t>(&header[24]);
  if (version != kClipFileVersion) {
    error = "format version " + std::to_string(version) + ", this game reads " + std::to_string(kClipFileVersion);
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
  if (count % channels != 0) {
    error = std::to_string(count) + " samples do not split into " + std::to_string(channels) + " channels";
    return nullptr;
  }
  // Compared by division: a damaged count must not overflow into a match.
  const std::uint64_t dataBytes = fileBytes - kClipHeaderBytes;
  if (dataBytes % sizeof(std::int16_t) != 0 || dataBytes / sizeof(std::int16_t) != count) {
    error = (dataBytes / sizeof(std::int16_t) < count ? "truncated: " : "wrong size: ") +
            std::to_string(fileBytes) + " bytes, the header says " + std::to_string(count) + " samples (" +
            std::to_string(kClipHeaderBytes + count * sizeof(std::int16_t)) + " bytes)";
    return nullptr;
  }

  auto clip = std::make_shared<eng::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(rate);
  clip->channels = static_cast<int>(channels);
  clip->samples.resize(count);
  if (std::fread(clip->samples.data(), sizeof(std::int16_t), count, file.get()) != count) {
    error = "cannot read the samples";
    return nullptr;
  }
  swapToOrFromLittle(clip->samples);
  if (clipChecksum(clip->samples) != checksum) {
    error = "damaged: the samples do not match their checksum";
    return nullptr;
  }
  return clip;
}

}  // namespace eng
