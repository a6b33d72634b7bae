// The game's own PNG writer, read back by an independent decoder (SDL_image
// over libpng): every pixel, every alpha, for both packings.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/png_file.h"
#include "tests/kit/temp_folder.h"

namespace eng::sdl {
namespace {

// Pixels that differ in every channel from their neighbours, so a wrong
// filter, a byte order mix-up or a lost row shows.
std::vector<std::uint8_t> pattern(int width, int height, std::size_t pitch) {
  // Filler in the row padding: an encoder that steps by width * 4 instead of the pitch pulls these
  // bytes into the picture and the comparison fails.
  std::vector<std::uint8_t> bytes(pitch * static_cast<std::size_t>(height), 0xEE);  // padding marked
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bytes.data() + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4;
      // The casts keep the low eight bits, so values wrap: at x 36, y 22 red is 252 + 22 = 274,
      // stored as 18.
      p[0] = static_cast<std::uint8_t>(x * 7 + y);
      p[1] = static_cast<std::uint8_t>(255 - x * 3);
      p[2] = static_cast<std::uint8_t>(y * 11 + x * x);
      // Every fifth diagonal is fully transparent yet keeps its colour, so colour dropped or
      // premultiplied under zero alpha shows up as wrong bytes.
      p[3] = static_cast<std::uint8_t>((x + y) % 5 == 0 ? 0 : 128 + x);
    }
  return bytes;
}

TEST(PngFile, WhatItWritesDecodesToTheSamePixels) {
  struct Case {
    const char* name;
    int width, height;
    std::size_t padding;  // bytes after each row
    PngPacking packing;
  };
  // The large stored case holds 70 rows of 1200 pixel bytes plus a filter byte each, 84070 in all,
  // while one stored deflate block carries at most 65535.
  const Case cases[] = {
      {"one pixel", 1, 1, 0, PngPacking::Compressed},
      {"odd size, padded rows", 37, 23, 12, PngPacking::Compressed},
      {"stored", 37, 23, 12, PngPacking::Stored},
      // Over 64 KiB of rows: the stored stream needs several blocks.
      {"stored, several blocks", 300, 70, 0, PngPacking::Stored},
      {"a tall column", 1, 400, 4, PngPacking::Compressed},
  };
  kit::TempFolder folder("png_file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the 37-wide cases this is 148 + 12 = 160 bytes from one row to the next.
    const std::size_t pitch = static_cast<std::size_t>(c.width) * 4 + c.padding;
    const std::vector<std::uint8_t> bytes = pattern(c.width, c.height, pitch);
    const Result<std::vector<std::uint8_t>> png = encodePng({c.width, c.height, pitch, bytes}, c.packing);
    ASSERT_TRUE(png.ok()) << png.error().text();
    const std::string path = (folder.path() / (std::string(c.name) + ".png")).string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before IMG_Load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                static_cast<std::streamsize>(png->size()));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks its own surface format; RGBA32 means R, G, B, A in memory order on either
    // endianness, matching pattern().
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->w, c.width);
    ASSERT_EQ(image->h, c.height);
    // Mismatches are counted so a broken case gives one failure, not one per channel byte.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width * 4; ++x) {
        // Each side steps by its own pitch, since SDL chooses the row length of its surface.
        const std::uint8_t got = static_cast<const std::uint8_t*>(image->pixels)[y * image->pitch + x];
        wrong += got != bytes[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x)];
      }
    EXPECT_EQ(wrong, 0) << "channel values differ";
    SDL_FreeSurface(image);
  }
}

TEST(PngFile, CompressesAFlatScreenWhereTheBuildCan) {
  if (!pngCanCompress()) GTEST_SKIP() << "this build stores PNGs uncompressed";
  const int w = 518, h = 921;
  const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4, 90);
  const Result<std::vector<std::uint8_t>> png = encodePng({w, h, static_cast<std::size_t>(w) * 4, bytes});
  ASSERT_TRUE(png.ok());
  // The raw pixels are 518 * 921 * 4 = 1908312 bytes, so the limit is 38166; stored output could
  // not come near it.
  EXPECT_LT(png->size(), bytes.size() / 50);
}

TEST(PngFile, RefusalsSayWhatIsWrong) {
  const std::vector<std::uint8_t> bytes(16 * 4, 0);
  struct Case {
    const char* name;
    RgbaPixels pixels;
    const char* says;
  };
  // Each row trips one check: 4 rows at pitch 8 need only 32 of the 64 bytes, so just the short
  // pitch is at fault, while 5 rows at pitch 16 need 80.
  const Case cases[] = {
      {"empty", {0, 4, 0, bytes}, "empty"},
      {"pitch shorter than a row", {4, 4, 8, bytes}, "do not cover"},
      {"too few bytes", {4, 5, 16, bytes}, "do not cover"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::uint8_t>> png = encodePng(c.pixels);
    ASSERT_FALSE(png.ok()) << c.name;
    EXPECT_NE(png.error().why.find(c.says), std::string::npos) << c.name << ": " << png.error().text();
  }

  kit::TempFolder folder("png_file_fail");
  const std::string path = (folder.path() / "no-such-folder" / "shot.png").string();
  // The pixels are valid, 4 rows of 16 bytes filling the 64 exactly, so the refusal can only come
  // from the missing parent folder.
  const Status written = writePngFile(path, {4, 4, 16, bytes});
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().where.find(path), std::string::npos) << written.error().text();
  EXPECT_NE(written.error().why.find("No such file"), std::string::npos) << written.error().text();
}

}  // namespace
}  // namespace eng::sdl
