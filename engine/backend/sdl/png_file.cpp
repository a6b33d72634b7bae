/*
 * Turns RGBA pixels into a complete PNG in memory and writes it to disk. encodePng() checks that
 * the pixels cover the image, filters the rows, wraps them in a zlib stream, either deflated or
 * stored, and frames the result as chunks with their checksums. writePngFile() encodes first and
 * opens the file afterwards, so an image that cannot be encoded leaves an existing file untouched.
 */
#include "engine/backend/sdl/png_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(SWING_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace eng::sdl {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kFilterSub = 1;
// A stored deflate block holds at most this many bytes.
constexpr std::size_t kStoredBlock = 65535;

Error pngError(std::string why) { return Error{"png", std::move(why)}; }

// PNG's integers, and zlib's closing checksum, have the high byte first: 258 goes out as 0, 0, 1,
// 2.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The reflected CRC-32 of each byte value, worked out bit by bit on first use and kept, so that
// crc32Of() needs one lookup a byte.
const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = crcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The checksum that ends a zlib stream. The low half is one plus the sum of the bytes, the high
// half the sum of those running sums: the single byte 65 gives 66 in both, 0x00420042. No bytes at
// all give 1.
std::uint32_t adler32Of(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = 1, b = 0;
  // 5552 bytes is the most that can be summed before the 32-bit sums overflow.
  for (std::size_t i = 0; i < bytes.size(); i += 5552) {
    const std::size_t end = std::min(bytes.size(), i + 5552);
    for (std::size_t j = i; j < end; ++j) {
      a += bytes[j];
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

// The length counts the data alone, while the CRC covers type and data, so start is taken after
// the length is written. The 13 bytes of IHDR become 4 + 4 + 13 + 4 = 25. The data must not lie
// inside out, which may reallocate as it grows.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putU32(out, crc32Of({out.data() + start, out.size() - start}));
}

// Each row as a filter byte and the differences from the pixel to its left.
std::vector<std::uint8_t> filteredRows(const RgbaPixels& pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
  std::vector<std::uint8_t> rows;
  rows.reserve((rowBytes + 1) * static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    const std::uint8_t* row = pixels.bytes.data() + static_cast<std::size_t>(y) * pixels.pitch;
    rows.push_back(kFilterSub);
    // Differences wrap modulo 256, and a reader adds them back the same way: 10 after 250 is
    // stored as 16, and 250 + 16 wraps to 10. The first pixel has no left neighbour and is stored
    // as it is. Stopping at rowBytes leaves out the padding that pitch may add.
    for (std::size_t i = 0; i < rowBytes; ++i)
      rows.push_back(static_cast<std::uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
  }
  return rows;
}

// A zlib stream of deflate's uncompressed blocks.
std::vector<std::uint8_t> storedStream(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t at = 0;
  // The body runs at least once, so empty data still gets the final block a stream must have.
  // 70000 bytes make two blocks, of 65535 and 4465, and only the second is marked last.
  do {
    const std::size_t n = std::min(kStoredBlock, data.size() - at);
    const bool last = at + n == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    // Deflate wants the length again with its bits inverted, low byte first, as a check.
    out.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    out.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < data.size());
  // Taken over the data itself, not over the block headers around it.
  putU32(out, adler32Of(data));
  return out;
}

Result<std::vector<std::uint8_t>> compressedStream(std::span<const std::uint8_t> data) {
#if defined(SWING_HAVE_ZLIB)
  // compressBound gives the worst case, so the buffer is large enough for any rows; compress2 then
  // replaces size with the bytes used, and the rest is cut off.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  // Level 6 (zlib's default) packs a screenshot within a few per cent of
  // level 9 in a third of the time.
  const int z = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
  if (z != Z_OK) return pngError("zlib could not compress the rows (" + std::to_string(z) + ")");
  out.resize(size);
  return out;
#else
  return storedStream(data);
#endif
}

}  // namespace

bool pngCanCompress() {
#if defined(SWING_HAVE_ZLIB)
  return true;
#else
  return false;
#endif
}

Result<std::vector<std::uint8_t>> encodePng(const RgbaPixels& pixels, PngPacking packing) {
  if (pixels.width <= 0 || pixels.height <= 0)
    return pngError("the image is empty (" + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + ")");
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
  // The last row need not be padded out to the pitch: a 10x2 image with a pitch of 64 needs 64 +
  // 40 = 104 bytes, not 128.
  if (pixels.pitch < rowBytes ||
      pixels.bytes.size() < pixels.pitch * static_cast<std::size_t>(pixels.height - 1) + rowBytes)
    return pngError("the pixels do not cover a " + std::to_string(pixels.width) + "x" +
                    std::to_string(pixels.height) + " image");

  const std::vector<std::uint8_t> rows = filteredRows(pixels);
  Result<std::vector<std::uint8_t>> stream =
      packing == PngPacking::Stored ? Result<std::vector<std::uint8_t>>(storedStream(rows)) : compressedStream(rows);
  if (!stream) return stream.error();

  std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  putU32(header, static_cast<std::uint32_t>(pixels.width));
  putU32(header, static_cast<std::uint32_t>(pixels.height));
  // 8 bits a channel, colour type 6 (RGBA), deflate, adaptive filters, not interlaced.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", *stream);
  putChunk(file, "IEND", {});
  return file;
}

Status writePngFile(const std::string& path, const RgbaPixels& pixels) {
  Result<std::vector<std::uint8_t>> png = encodePng(pixels);
  if (!png) return Error{"'" + path + "'", png.error().why};
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  if (!file) return Error{"'" + path + "'", std::string("cannot open it for writing: ") + std::strerror(errno)};
  const bool written = std::fwrite(png->data(), 1, png->size(), file.get()) == png->size();
  // Kept now because fclose may overwrite errno before the message is built.
  const int writeErrno = errno;
  // Buffered bytes may reach the disk only here, so a full disk can show up in fclose after fwrite
  // succeeded. release() keeps Closer from closing the file a second time.
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed)
    return Error{"'" + path + "'", std::string("cannot write it: ") + std::strerror(written ? errno : writeErrno)};
  return Status::success();
}

}  // namespace eng::sdl
