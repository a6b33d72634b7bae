// Renders the game's drawn pictures into a contact-sheet PNG, each with its
// name, so the art can be reviewed without running the game.
//
//   picture_sheet --out ui.png --prefix ui/
//   picture_sheet --out dance.png --prefix character/ --frames 6 --step 0.1 --motion run
//   picture_sheet --out thumbs.png --prefix bg/ --size 216x384
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "content/art/catalogue.h"
#include "content/art/pictures.h"
#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/render/affine2.h"
#include "engine/render/picture.h"

namespace {

struct Options {
  std::string out = "picture_sheet.png";
  std::string prefix;
  std::string size;          // "WxH": draw every picture at this size instead of its own
  int cell = 320;            // longest side of a cell's drawing area, pixels
  int columns = 6;
  int frames = 1;            // > 1: one row per picture, one column per moment
  double start = 0;          // age, game time and animator time of the first moment
  double step = 0.25;        // seconds between moments
  std::string motion;        // animator motion; empty: no animator
  float speed = 1;
  std::string accent;        // RRGGBB accent colour of the animator
  std::string tint = "FFFFFF";
};

bool parseSize(const std::string& text, eng::Vec2& size) {
  float w = 0, h = 0;
  if (std::sscanf(text.c_str(), "%fx%f", &w, &h) != 2 || w <= 0 || h <= 0) return false;
  size = {w, h};
  return true;
}

eng::Color parseColor(const std::string& text, eng::Color fallback) {
  unsigned value = 0;
  if (text.size() != 6 || std::sscanf(text.c_str(), "%6x", &value) != 1) return fallback;
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value), 255};
}

struct Cell {
  const content::PictureInfo* picture;
  double moment;
};

// A checker behind each drawing shows what is transparent.
void drawChecker(eng::sdl::SdlCanvas& canvas, float x, float y, float w, float h) {
  constexpr float kSquare = 16;
  canvas.fillRect({x + w / 2, y + h / 2}, {w, h}, {70, 74, 96, 255});
  for (float sy = 0; sy < h; sy += kSquare) {
    for (float sx = 0; sx < w; sx += kSquare) {
      if ((static_cast<int>(sx / kSquare) + static_cast<int>(sy / kSquare)) % 2 != 0) continue;
      const float cw = std::min(kSquare, w - sx), ch = std::min(kSquare, h - sy);
      canvas.fillRect({x + sx + cw / 2, y + sy + ch / 2}, {cw, ch}, {82, 86, 110, 255});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App cli{"Render the game's pictures into a contact sheet"};
  cli.add_option("--out", o.out, "PNG file to write");
  cli.add_option("--prefix", o.prefix, "Only pictures whose name starts with this");
  cli.add_option("--size", o.size, "Draw every picture at WxH instead of its intended size");
  cli.add_option("--cell", o.cell, "Longest side of each drawing, pixels");
  cli.add_option("--columns", o.columns, "Cells per row (single-moment sheets)");
  cli.add_option("--frames", o.frames, "Moments per picture; each picture gets a row");
  cli.add_option("--start", o.start, "Age / time / animator time of the first moment, seconds");
  cli.add_option("--step", o.step, "Seconds between moments");
  cli.add_option("--motion", o.motion, "Animator motion (run, face, ...); none if empty");
  cli.add_option("--speed", o.speed, "Animator speed (the animator clock advances by it)");
  cli.add_option("--accent", o.accent, "Animator accent colour, RRGGBB");
  cli.add_option("--tint", o.tint, "Image tint, RRGGBB");
  CLI11_PARSE(cli, argc, argv);

  eng::Vec2 forcedSize{};
  const bool forced = !o.size.empty();
  if (forced && !parseSize(o.size, forcedSize)) {
    std::fprintf(stderr, "picture_sheet: --size '%s' is not WxH\n", o.size.c_str());
    return 2;
  }

  eng::PictureLibrary library;
  content::registerPictures(library);
  std::vector<content::PictureInfo> pictures;
  for (content::PictureInfo& p : content::pictureCatalogue()) {
    if (p.name.rfind(o.prefix, 0) != 0) continue;
    if (forced) p.size = forcedSize;
    pictures.push_back(std::move(p));
  }
  if (pictures.empty()) {
    std::fprintf(stderr, "picture_sheet: no picture starts with '%s'\n", o.prefix.c_str());
    return 1;
  }

  const int frames = std::max(1, o.frames);
  std::vector<Cell> cells;
  for (const content::PictureInfo& p : pictures) {
    for (int f = 0; f < frames; ++f) cells.push_back({&p, o.start + o.step * f});
  }
  const int columns = frames > 1 ? frames : std::max(1, o.columns);
  const int rows = static_cast<int>((cells.size() + columns - 1) / columns);

  // Cells are square unless every picture shares one shape (a forced size,
  // the characters, the backgrounds).
  float aspect = pictures.front().size.x / pictures.front().size.y;
  for (const content::PictureInfo& p : pictures) {
    if (std::fabs(p.size.x / p.size.y - aspect) > 0.01f) aspect = 1;
  }
  const float drawW = aspect >= 1 ? o.cell : o.cell * aspect;
  const float drawH = aspect >= 1 ? o.cell / aspect : o.cell;
  constexpr float kPad = 14, kLabel = 34;
  const float cellW = drawW + 2 * kPad, cellH = drawH + 2 * kPad + kLabel;
  const int width = static_cast<int>(std::ceil(cellW * columns));
  const int height = static_cast<int>(std::ceil(cellH * rows));

  eng::sdl::OffscreenTarget target(width, height);
  if (!target.ok()) {
    std::fprintf(stderr, "picture_sheet: %s\n", target.error().c_str());
    return 1;
  }
  eng::sdl::FontCache fonts(target.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  if (!fonts.status())
    std::fprintf(stderr, "picture_sheet: %s (drawing without text)\n", fonts.status().error().text().c_str());
  eng::sdl::SdlCanvas canvas(target.renderer(), fonts);
  target.clear({40, 42, 58, 255});

  const eng::Color tint = parseColor(o.tint, {255, 255, 255, 255});
  const eng::Color accent = parseColor(o.accent, {255, 255, 255, 255});
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    const float x = static_cast<float>(i % columns) * cellW;
    const float y = static_cast<float>(i / columns) * cellH;

    // Pixel space, y down, for the frame and the label.
    canvas.setBaseTransform(eng::Affine2::identity());
    canvas.beginObject(eng::Affine2::identity());
    drawChecker(canvas, x + kPad, y + kPad, drawW, drawH);
    eng::TextStyle label;
    label.size = 20;
    label.color = {235, 238, 255, 255};
    std::string caption = cell.picture->name;
    if (frames > 1) caption += "  t=" + std::to_string(cell.moment).substr(0, 4);
    canvas.push();
    canvas.translate({x + cellW / 2, y + cellH - kLabel / 2 - 4});
    canvas.scale({1, -1});  // the canvas draws text upright in a y-up frame
    canvas.text(caption, {0, 0}, label);
    canvas.pop();

    // The picture, fitted into the drawing area in a y-up frame.
    const eng::Vec2 size = cell.picture->size;
    const float k = std::min(drawW / size.x, drawH / size.y);
    canvas.setBaseTransform(eng::Affine2{k, 0, 0, -k, x + kPad + drawW / 2, y + kPad + drawH / 2});
    canvas.beginObject(eng::Affine2::identity());
    eng::PictureContext ctx;
    ctx.size = size;
    ctx.tint = tint;
    ctx.age = cell.moment;
    ctx.time = cell.moment;
    if (!o.motion.empty()) {
      ctx.animated = true;
      ctx.motion = o.motion;
      ctx.animTime = cell.moment * o.speed;
      ctx.animSpeed = o.speed;
      ctx.animColor = accent;
    }
    if (const eng::Painter* painter = library.find(cell.picture->name)) (*painter)(canvas, ctx);
  }

  std::string error;
  if (!target.savePng(o.out, &error)) {
    std::fprintf(stderr, "picture_sheet: %s\n", error.c_str());
    return 1;
  }
  std::printf("picture_sheet: %zu pictures, %d x %d, wrote %s\n", pictures.size(), width, height,
              o.out.c_str());
  return 0;
}
