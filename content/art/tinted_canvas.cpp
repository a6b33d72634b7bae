/*
 * Draws by forwarding: each shape, stroke and text call passes its geometry on unchanged and swaps
 * only the colours for tinted ones. The cached calls work differently, because the target may keep
 * their picture. They extend the key with the tint and run the painter against a fresh wrapper
 * around the layer's own canvas, so the tint ends up inside the stored picture. All four build
 * that key in the one `key_` buffer.
 */
#include "content/art/tinted_canvas.h"

#include "content/art/paint_kit.h"

namespace content::art {

eng::Color TintedCanvas::tinted(eng::Color c) const { return multiply(c, tint_); }

void TintedCanvas::fillRect(eng::Vec2 center, eng::Vec2 size, eng::Color color) {
  target_.fillRect(center, size, tinted(color));
}

void TintedCanvas::fillRoundedRect(eng::Vec2 center, eng::Vec2 size, float radius,
                                   eng::Color color) {
  target_.fillRoundedRect(center, size, radius, tinted(color));
}

void TintedCanvas::fillGradientRect(eng::Vec2 center, eng::Vec2 size, float radius,
                                    eng::Color top, eng::Color bottom) {
  target_.fillGradientRect(center, size, radius, tinted(top), tinted(bottom));
}

void TintedCanvas::fillCircle(eng::Vec2 center, float radius, eng::Color color) {
  target_.fillCircle(center, radius, tinted(color));
}

void TintedCanvas::fillEllipse(eng::Vec2 center, eng::Vec2 radii, eng::Color color) {
  target_.fillEllipse(center, radii, tinted(color));
}

void TintedCanvas::fillArc(eng::Vec2 center, float innerRadius, float outerRadius,
                           float fromDegrees, float toDegrees, eng::Color color) {
  target_.fillArc(center, innerRadius, outerRadius, fromDegrees, toDegrees, tinted(color));
}

void TintedCanvas::fillTurningArc(eng::Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                                  float toDegrees, eng::Color color) {
  target_.fillTurningArc(center, innerRadius, outerRadius, fromDegrees, toDegrees, tinted(color));
}

void TintedCanvas::fillPolygon(std::span<const eng::Vec2> convexPoints, eng::Color color) {
  target_.fillPolygon(convexPoints, tinted(color));
}

void TintedCanvas::fillTriangle(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color color) {
  target_.fillTriangle(a, b, c, tinted(color));
}

void TintedCanvas::fillStarPolygon(eng::Vec2 centre, std::span<const eng::Vec2> outline, eng::Color color) {
  target_.fillStarPolygon(centre, outline, tinted(color));
}

void TintedCanvas::strokeLine(eng::Vec2 from, eng::Vec2 to, float width, eng::Color color) {
  target_.strokeLine(from, to, width, tinted(color));
}

void TintedCanvas::strokeCircle(eng::Vec2 center, float radius, float width, eng::Color color) {
  target_.strokeCircle(center, radius, width, tinted(color));
}

void TintedCanvas::text(std::string_view utf8, eng::Vec2 at, const eng::TextStyle& style) {
  // The caller's style is const, so a copy carries the tint. Fill and outline both need it, or a
  // fading label would leave its outline behind at full strength.
  eng::TextStyle own = style;
  own.color = tinted(style.color);
  own.outline = tinted(style.outline);
  target_.text(utf8, at, own);
}

// The result views either the caller's `key` or `key_`, so it holds only until the next tinted key
// is built on this object.
std::string_view TintedCanvas::keyWithTint(std::string_view key) {
  constexpr eng::Color kNoTint{255, 255, 255, 255};
  // Opaque white changes no colour, so the plain key serves and no string is built.
  if (tint_ == kNoTint) return key;
  static constexpr char kDigits[] = "0123456789abcdef";
  key_.assign(key);
  key_ += '#';
  // Two hex digits per channel keep different tints apart: "coin" under {255, 128, 0, 255} becomes
  // "coin#ff8000ff". Without the padding, channels 1, 16 and 17, 0 would both read "110".
  for (const std::uint8_t channel : {tint_.r, tint_.g, tint_.b, tint_.a}) {
    key_ += kDigits[channel >> 4];
    key_ += kDigits[channel & 0xF];
  }
  return key_;
}

void TintedCanvas::cachedLayer(std::string_view key, eng::Vec2 size,
                               const std::function<void(eng::Canvas&)>& paint) {
  // A layer cached inside `paint` builds its key in the local wrapper's own `key_`, leaving the
  // outer key view intact. The lambda captures by reference, so it must run before this call
  // returns.
  target_.cachedLayer(keyWithTint(key), size, [&](eng::Canvas& layer) {
    TintedCanvas tinted(layer, tint_);
    paint(tinted);
  });
}

void TintedCanvas::cachedOutlinedLayer(std::string_view key, eng::Vec2 size, std::span<const eng::Vec2> outline,
                                       const std::function<void(eng::Canvas&)>& paint) {
  target_.cachedOutlinedLayer(keyWithTint(key), size, outline, [&](eng::Canvas& layer) {
    TintedCanvas tinted(layer, tint_);
    paint(tinted);
  });
}

void TintedCanvas::cachedScalingLayer(std::string_view key, eng::Vec2 size, eng::Vec2 scale,
                                      const std::function<void(eng::Canvas&)>& paint) {
  // Only the tint joins the key here; `scale` travels beside it as its own argument.
  target_.cachedScalingLayer(keyWithTint(key), size, scale, [&](eng::Canvas& layer) {
    TintedCanvas tinted(layer, tint_);
    paint(tinted);
  });
}

void TintedCanvas::cachedSprite(std::string_view key, eng::Vec2 size,
                                const std::function<void(eng::Canvas&)>& paint) {
  target_.cachedSprite(keyWithTint(key), size, [&](eng::Canvas& layer) {
    TintedCanvas tinted(layer, tint_);
    paint(tinted);
  });
}

}  // namespace content::art
