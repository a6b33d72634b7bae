// Text: a line is a texture from the FontCache, shown as one quad through
// the current map, with its outline as a second, dilated quad beneath it.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/look_hash.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/render/color_ops.h"

namespace eng::sdl {

void SdlCanvas::text(std::string_view utf8, Vec2 at, const TextStyle& style) {
  if (utf8.empty() || style.size <= 0 || !fonts_.status().ok() || clippedAway()) return;
  const float screenHeight = style.size * state_.transform.scaleY();
  if (screenHeight < 1) return;  // below a pixel there is nothing to read
  const int pixelSize = fonts_.pixelSizeFor(screenHeight);
  const LineMetrics metrics = fonts_.metrics(pixelSize);
  if (metrics.capToDescender() <= 0) return;
  const float unitsPerPixel = style.size / static_cast<float>(metrics.capToDescender());

  const TextImage* fill = fonts_.render(utf8, pixelSize);
  if (!fill) return;
  const float width = static_cast<float>(fill->width) * unitsPerPixel;
  float left = at.x;
  if (style.align == TextAlign::Center) left -= width / 2;
  if (style.align == TextAlign::Right) left -= width;
  const float middle = static_cast<float>(metrics.capTop) +
                       static_cast<float>(metrics.capToDescender()) / 2;
  const Vec2 topLeft{left, at.y + middle * unitsPerPixel};

  if (style.outline.a > 0 && style.outlineWidth > 0) {
    const int outlinePixels = std::clamp(
        static_cast<int>(std::lround(style.outlineWidth / unitsPerPixel)), 1,
        FontCache::kMaxOutlinePixels);
    if (const TextImage* outline = fonts_.render(utf8, pixelSize, outlinePixels)) {
      // The dilated line is wider by the outline on every side.
      const float grow = static_cast<float>(outlinePixels) * unitsPerPixel;
      drawTextImage(*outline, LookHash().add(utf8).add(pixelSize).add(outlinePixels).value(),
                    topLeft + Vec2{-grow, grow}, unitsPerPixel, style.outline);
    }
    fill = fonts_.render(utf8, pixelSize);  // the outline may have been the newest entry
    if (!fill) return;
  }
  drawTextImage(*fill, LookHash().add(utf8).add(pixelSize).add(0).value(), topLeft, unitsPerPixel, style.color);
}

void SdlCanvas::drawTextImage(const TextImage& image, std::uint64_t content, Vec2 topLeft, float unitsPerPixel,
                              Color color) {
  const Affine2& m = state_.transform;
  const float w = static_cast<float>(image.width) * unitsPerPixel;
  const float h = static_cast<float>(image.height) * unitsPerPixel;
  Vec2 corners[] = {m.apply(topLeft), m.apply(topLeft + Vec2{w, 0}),
                    m.apply(topLeft + Vec2{w, -h}), m.apply(topLeft + Vec2{0, -h})};
  // Upright text lands on whole pixels so filtering does not soften it.
  if (m.b == 0 && m.c == 0) {
    const Vec2 snap{std::round(corners[0].x) - corners[0].x,
                    std::round(corners[0].y) - corners[0].y};
    for (Vec2& p : corners) p = p + snap;
  }
  const Color tint = fade(color, state_.opacity);
  quads_.vertices.assign({{corners[0], tint, {0, 0}}, {corners[1], tint, {1, 0}},
                          {corners[2], tint, {1, 1}}, {corners[3], tint, {0, 1}}});
  quads_.indices.assign({0, 1, 2, 0, 2, 3});
  submit(quads_, image.texture, content);
}

float SdlCanvas::textWidth(std::string_view utf8, float size) {
  if (fonts_.status().ok()) return size * fonts_.widthOverHeight(utf8);
  // Without the font keep layouts sensible: an average glyph per code point.
  const auto codePoints = std::count_if(utf8.begin(), utf8.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  });
  return size * 0.6f * static_cast<float>(codePoints);
}

}  // namespace eng::sdl
