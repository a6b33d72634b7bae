#pragma once
// A clip's samples played straight from its file through a read-only
// mapping, so a long clip (the music) is never held whole: the device keeps
// the pages around its play head resident and gives the rest back.
//
// The mixer reads the mapping on the audio thread, which must not wait on
// the disk; so the game's thread brings the pages ahead of the play head in
// (keepAround) each frame, seconds before the mixer gets there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/error.h"

namespace eng {

class MappedSamples {
 public:
  // `count` int16 samples at byte `offset` of the file at `path`, stored
  // little-endian. Fails where mappings of files do not serve (a big-endian
  // host, a browser's file system): the caller then reads the samples.
  static Result<std::shared_ptr<MappedSamples>> open(const std::filesystem::path& path, std::uint64_t offset,
                                                     std::size_t count);
  ~MappedSamples();
  MappedSamples(const MappedSamples&) = delete;
  MappedSamples& operator=(const MappedSamples&) = delete;

  std::span<const std::int16_t> samples() const { return {first_, count_}; }

  // Keeps the samples from `before` behind each head to `ahead` past it
  // resident, wrapping past the end (a loop), and gives every other page back.
  // On the game's thread; the heads are sample indices.
  void keepAround(std::span<const std::size_t> heads, std::size_t before, std::size_t ahead);
  // Pages of the mapping resident by this object's account.
  std::size_t residentPages() const;
  std::size_t pageBytes() const { return page_; }

 private:
  MappedSamples() = default;
  void* base_ = nullptr;
  std::size_t length_ = 0;  // bytes mapped, from the file's start
  const std::int16_t* first_ = nullptr;
  std::size_t count_ = 0;
  std::size_t page_ = 4096;
  std::uint64_t offset_ = 0;
  std::vector<bool> resident_;  // per page
  std::vector<bool> wanted_;    // per page, keepAround()'s scratch
};

}  // namespace eng
