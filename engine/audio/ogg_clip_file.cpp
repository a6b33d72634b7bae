#include "engine/audio/ogg_clip_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip_file.h"
#include "engine/audio/detail_file_bytes.h"
#include "engine/core/file_access.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// An Ogg page starts with "OggS", a version byte (0), a flags byte, the
// 64-bit granule position, the stream's serial number, the page's sequence
// number, its CRC and the segment table: 27 bytes before the table.
constexpr std::size_t kPageHeaderBytes = 27;
constexpr unsigned kEndOfStream = 0x04;
// The last page of a stream is at most 27 + 255 + 255 * 255 bytes long.
constexpr std::size_t kLastPageSearchBytes = 66000;
// The Vorbis identification packet: type 1, "vorbis", version, channels, rate.
constexpr std::size_t kIdentificationBytes = 16;
constexpr std::uint32_t kLowestRate = 8000;
constexpr std::uint32_t kHighestRate = 192000;

using audio_detail::getLittle;


bool isPageStart(const unsigned char* at) { return std::memcmp(at, "OggS", 4) == 0 && at[4] == 0; }

}  // namespace

Result<OggClipHeader> readOggClipHeader(const fs::path& path) {
  std::string where = path.string();
  where.insert(where.begin(), '"');
  where.push_back('"');
  const auto fail = [&where](std::string why) -> Result<OggClipHeader> { return Error{where, std::move(why)}; };
  // A regular file within the clips' bound, never a FIFO that would block.
  Result<OpenedFile> opened = openBoundedFile(path, kMaxClipFileBytes);
  if (!opened) return fail(opened.error().why);
  FilePtr file = std::move(opened->file);
  const auto fileBytes = static_cast<std::size_t>(opened->size);
  const auto readAt = [&file](std::size_t at, unsigned char* into, std::size_t count) {
    return std::fseek(file.get(), static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(into, 1, count, file.get()) == count;
  };

  // The first page holds the identification packet alone.
  std::array<unsigned char, kPageHeaderBytes + 1> first{};
  if (fileBytes < first.size() || !readAt(0, first.data(), first.size()) || !isPageStart(first.data()))
    return fail("not an Ogg file (no \"OggS\" page at its start)");
  const std::uint32_t serial = getLittle<std::uint32_t>(&first[14]);
  const std::size_t segments = first[26];
  const std::size_t packetAt = kPageHeaderBytes + segments;
  std::array<unsigned char, kIdentificationBytes> id{};
  if (fileBytes < packetAt + id.size() || !readAt(packetAt, id.data(), id.size()))
    return fail("truncated: the first page is cut");
  if (id[0] != 1 || std::memcmp(&id[1], "vorbis", 6) != 0) return fail("not Ogg Vorbis (no Vorbis header first)");
  if (getLittle<std::uint32_t>(&id[7]) != 0) return fail("Vorbis version " + std::to_string(getLittle<std::uint32_t>(&id[7])));
  const unsigned channels = id[11];
  const std::uint32_t rate = getLittle<std::uint32_t>(&id[12]);
  if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels");
  if (rate < kLowestRate || rate > kHighestRate) return fail("sample rate " + std::to_string(rate) + " Hz");

  // The length: the granule position of the stream's last page, found by
  // walking back from the end of the file.
  const std::size_t tailBytes = std::min(fileBytes, kLastPageSearchBytes);
  std::vector<unsigned char> tail(tailBytes);
  if (!readAt(fileBytes - tailBytes, tail.data(), tail.size()))
    return fail(std::string("cannot read it: ") + std::strerror(errno));
  for (std::size_t at = tailBytes >= kPageHeaderBytes ? tailBytes - kPageHeaderBytes + 1 : 0; at-- > 0;) {
    if (!isPageStart(&tail[at]) || getLittle<std::uint32_t>(&tail[at + 14]) != serial) continue;
    if ((tail[at + 5] & kEndOfStream) == 0)
      return fail("truncated: the stream does not end (its last page is not marked as the end)");
    // The page's length, from its segment table, must end with the file.
    const std::size_t tableBytes = tail[at + 26];
    std::size_t pageBytes = kPageHeaderBytes + tableBytes;
    for (std::size_t i = 0; i < tableBytes && at + kPageHeaderBytes + i < tailBytes; ++i)
      pageBytes += tail[at + kPageHeaderBytes + i];
    if (at + pageBytes != tailBytes)
      return fail("truncated: its last page says " + std::to_string(pageBytes) + " bytes, the file has " +
                  std::to_string(tailBytes - at));
    const auto granule = getLittle<std::uint64_t>(&tail[at + 6]);
    if (granule == 0 || granule == ~std::uint64_t{0}) return fail("no length on its last page");
    OggClipHeader header;
    header.sampleRate = static_cast<int>(rate);
    header.channels = static_cast<int>(channels);
    header.sampleCount = static_cast<std::size_t>(granule) * channels;
    return header;
  }
  return fail("truncated: no last page");
}

}  // namespace eng
