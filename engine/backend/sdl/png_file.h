#pragma once
// The PNG files screenshots are written as: 8-bit RGBA, every row filtered
// by its left neighbour (the game's flat fills and gradients pack well so),
// compressed with zlib where the build has it (the desktop's, which maps it
// anyway for its fonts) and stored uncompressed where it has none (the
// browser's). Written here rather than through an image library: the
// game writes PNGs and never reads one, and the library that did both
// brought its readers of half a dozen other formats into every run.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/error.h"

namespace eng::sdl {

struct RgbaPixels {
  int width = 0;
  int height = 0;
  std::size_t pitch = 0;  // bytes from one row to the next, at least 4 * width
  std::span<const std::uint8_t> bytes;  // R, G, B, A for each pixel, top row first
};

enum class PngPacking { Compressed, Stored };

// Whether this build can compress (else Compressed is written Stored).
bool pngCanCompress();

// The whole file. An error (where: "png") for an empty or inconsistent image.
Result<std::vector<std::uint8_t>> encodePng(const RgbaPixels& pixels,
                                            PngPacking packing = PngPacking::Compressed);

// Encodes and writes `path`, replacing it. The error says which step failed
// and why (the system's reason for a file that cannot be written).
Status writePngFile(const std::string& path, const RgbaPixels& pixels);

}  // namespace eng::sdl
