#include "engine/audio/mapped_samples.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

namespace eng {

Result<std::shared_ptr<MappedSamples>> MappedSamples::open(const std::filesystem::path& path, std::uint64_t offset,
                                                          std::size_t count) {
  const auto fail = [&path](std::string why) -> Result<std::shared_ptr<MappedSamples>> {
    std::string where = path.string();  // built by parts: GCC 12 warns on "\"" + a + "\""
    where.insert(where.begin(), '"');
    where.push_back('"');
    return Error{std::move(where), std::move(why)};
  };
#if defined(__EMSCRIPTEN__)
  // The browser's files are in memory already; a mapping would be a copy.
  (void)offset;
  (void)count;
  return fail("no file mappings in a browser");
#else
  if constexpr (std::endian::native != std::endian::little) return fail("samples are stored little-endian");
  // Not blocking: a FIFO put in the file's place would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  const std::uint64_t end = offset + count * sizeof(std::int16_t);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (static_cast<std::uint64_t>(info.st_size) < end) {
    ::close(fd);
    return fail("shorter than its header says");
  }
  auto mapped = std::shared_ptr<MappedSamples>(new MappedSamples());
  mapped->length_ = static_cast<std::size_t>(end);
  mapped->base_ = mapped->length_ > 0 ? ::mmap(nullptr, mapped->length_, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  ::close(fd);  // the mapping keeps the file
  if (mapped->base_ == MAP_FAILED) {
    mapped->base_ = nullptr;
    return fail(std::string("cannot map it: ") + std::strerror(errno));
  }
  const long page = ::sysconf(_SC_PAGESIZE);
  mapped->page_ = page > 0 ? static_cast<std::size_t>(page) : 4096;
  mapped->offset_ = offset;
  mapped->count_ = count;
  mapped->first_ = reinterpret_cast<const std::int16_t*>(static_cast<const unsigned char*>(mapped->base_) + offset);
  mapped->resident_.assign((mapped->length_ + mapped->page_ - 1) / mapped->page_, false);
  return mapped;
#endif
}

MappedSamples::~MappedSamples() {
  if (base_ != nullptr) ::munmap(base_, length_);
}

void MappedSamples::keepAround(std::span<const std::size_t> heads, std::size_t before, std::size_t ahead) {
  if (base_ == nullptr || count_ == 0) return;
  // Reused: this runs every frame and must not allocate.
  std::vector<bool>& wanted = wanted_;
  wanted.assign(resident_.size(), false);
  const auto want = [&](std::size_t from, std::size_t to) {  // samples [from, to), within the clip
    const std::uint64_t a = offset_ + from * sizeof(std::int16_t);
    const std::uint64_t b = offset_ + to * sizeof(std::int16_t);
    // Starts at the page holding the first byte and ends with the one holding the last: bytes 44
    // to 6044 mark pages 0 and 1.
    for (std::uint64_t p = a / page_; p * page_ < b; ++p) wanted[static_cast<std::size_t>(p)] = true;
  };
  const std::size_t span = std::min(count_, before + ahead);
  for (const std::size_t head : heads) {
    // Adding count_ before subtracting keeps the unsigned value from going below zero. With 100
    // samples, head 10, before 30 and ahead 50, from is 80 and span 80, so [80, 100) and [0, 60)
    // are wanted.
    const std::size_t from = (head % count_ + count_ - std::min(before, count_)) % count_;
    if (from + span <= count_) {
      want(from, from + span);
    } else {
      want(from, count_);
      want(0, from + span - count_);
    }
  }
  // Volatile, or the compiler could drop a read whose value is unused.
  const auto* bytes = static_cast<const volatile unsigned char*>(base_);
  for (std::size_t p = 0; p < resident_.size();) {
    if (wanted[p] == resident_[p]) {
      ++p;
      continue;
    }
    if (wanted[p]) {
      // One byte a page brings it in here rather than on the audio thread.
      (void)bytes[p * page_];
      resident_[p] = true;
      ++p;
      continue;
    }
    // Neighbouring pages to give back are gathered so that one call releases them all.
    std::size_t run = p;
    while (run < resident_.size() && resident_[run] && !wanted[run]) resident_[run++] = false;
#if defined(MADV_DONTNEED)
    // The pages stay in the file; a later read maps them again.
    ::madvise(static_cast<unsigned char*>(base_) + p * page_, std::min(length_, run * page_) - p * page_,
              MADV_DONTNEED);
#endif
    p = run;
  }
}

std::size_t MappedSamples::residentPages() const {
  std::size_t n = 0;
  for (const bool r : resident_) n += r ? 1 : 0;
  return n;
}

}  // namespace eng
