/*
 * Easing curves, a seeded hash and angle helpers sit beside drawing helpers that turn shapes into
 * Canvas calls. Angles are in degrees, counter-clockwise from +x. Helpers that move or turn the
 * canvas restore it through a saved state, so a caller's transform survives them. The layer
 * helpers place the canvas at a layer's centre, then undo that offset inside the layer, so a paint
 * callback keeps using its picture's own coordinates.
 */
#include "content/art/paint_kit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/art/shape_bounds.h"

namespace content::art {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The edges must differ, as their difference is the divisor. With edges 0.2 and 0.6, a value of
// 0.3 gives t = 0.25 and a result of about 0.156.
float smoothstep(float edge0, float edge1, float v) {
  const float t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

float easeOutCubic(float t) {
  const float u = 1 - clamp01(t);
  return 1 - u * u * u;
}

// Starts at 0 and ends at 1, but peaks near 1.1 at about t = 0.58, so callers must allow for
// values above 1.
float easeOutBack(float t) {
  const float k = 1.70158f;
  const float u = clamp01(t) - 1;
  return 1 + (k + 1) * u * u * u + k * u * u;
}

// Flooring keeps negative input on the same rising ramp: -0.25 gives 0.75.
float fract(float v) { return v - std::floor(v); }

float stepped(float v, float steps) { return std::round(v * steps) / steps; }

float hash01(std::uint32_t seed) {
  // A 32-bit integer finaliser (after MurmurHash3): cheap and well spread.
  std::uint32_t h = seed * 0x9E3779B9u + 0x7F4A7C15u;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

Vec2 polar(float degrees, float radius) {
  const float rad = degrees * kPi / 180.0f;
  return {std::cos(rad) * radius, std::sin(rad) * radius};
}

Vec2 rotated(Vec2 v, float degrees) {
  const float rad = degrees * kPi / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  return {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
}

DesignBox::DesignBox(Canvas& canvas, Vec2 objectSize, Vec2 designSize, bool alignBottom)
    : canvas_(canvas) {
  // Pushed before the early return, because the destructor pops in either case.
  canvas_.push();
  if (objectSize.x <= 0 || objectSize.y <= 0 || designSize.x <= 0 || designSize.y <= 0) return;
  // The smaller ratio keeps the proportions and fits both sides: a 200 x 240 design in a 100 x 100
  // object is scaled by about 0.417.
  scale_ = std::min(objectSize.x / designSize.x, objectSize.y / designSize.y);
  visible_ = true;
  if (alignBottom) {
    // Applied before the scale, since the offset is in object units. A 100 x 100 design in a 100 x
    // 200 object moves down 50, so the bottoms meet.
    canvas_.translate({0, -objectSize.y / 2 + designSize.y * scale_ / 2});
  }
  canvas_.scale({scale_, scale_});
}

DesignBox::~DesignBox() { canvas_.pop(); }

void stillLayer(Canvas& c, std::string_view key, Vec2 centre, Vec2 size,
                const std::function<void(Canvas&)>& paint) {
  SavedState saved(c);
  c.translate(centre);
  c.cachedLayer(key, size, [&](Canvas& layer) {
    SavedState inside(layer);
    layer.translate(Vec2{} - centre);
    paint(layer);
  });
}

void scalingLayer(Canvas& c, std::string_view key, Vec2 centre, Vec2 size, Vec2 scale,
                  const std::function<void(Canvas&)>& paint) {
  SavedState saved(c);
  c.translate(centre);
  c.cachedScalingLayer(key, size, scale, [&](Canvas& layer) {
    SavedState inside(layer);
    layer.translate(Vec2{} - centre);
    paint(layer);
  });
}

// `paint` runs on every call to measure its shapes, and must draw the same shapes when handed the
// layer.
void fittedScalingLayer(Canvas& c, std::string_view key, Vec2 scale, const std::function<void(Canvas&)>& paint) {
  ShapeBounds bounds;
  paint(bounds);
  if (bounds.box().empty) return;
  // Room for the feather of the outermost edges.
  constexpr float kMargin = 4;
  const Vec2 centre = bounds.box().centre();
  SavedState saved(c);
  // The measured centre is in unscaled units, so it is scaled here: {10, 5} at scale {2, 1} lands
  // at {20, 5}.
  c.translate({scale.x * centre.x, scale.y * centre.y});
  c.cachedScalingLayer(key, bounds.box().size() + Vec2{2 * kMargin, 2 * kMargin}, scale, [&](Canvas& layer) {
    SavedState inside(layer);
    layer.translate(Vec2{} - centre);
    paint(layer);
  });
}

void fillStar(Canvas& c, Vec2 centre, float outerRadius, float innerRadius, int points,
              float rotationDegrees, Color color) {
  constexpr int kMaxPoints = 12;
  const int n = std::clamp(points, 3, kMaxPoints);
  const float step = 360.0f / n;
  const float up = 90.0f + rotationDegrees;
  // One outline, tips and notches in turn: one shape, soft only at its edge
  // (drawn as a core and separate tips, their soft edges met inside it).
  std::array<Vec2, 2 * kMaxPoints> outline{};
  for (int i = 0; i < n; ++i) {
    outline[2 * i] = centre + polar(up + step * i, outerRadius);
    outline[2 * i + 1] = centre + polar(up + step * (i + 0.5f), innerRadius);
  }
  // Only the first 2 * n entries are filled; the rest of the array must stay out of the outline.
  c.fillStarPolygon(centre, std::span<const Vec2>(outline.data(), 2 * n), color);
}

void fillSparkle(Canvas& c, Vec2 centre, float radius, float rotationDegrees, Color color) {
  fillStar(c, centre, radius, radius * 0.28f, 4, rotationDegrees, color);
}

void fillRing(Canvas& c, Vec2 centre, float innerRadius, float outerRadius, Color color) {
  c.fillArc(centre, innerRadius, outerRadius, 0, 360, color);
}

void fillRoundedFrame(Canvas& c, Vec2 centre, Vec2 size, float radius, float width, Color color) {
  // A radius of at least `width` keeps the inner arc from going negative, and half the shorter
  // side is the most that leaves room for the straight sides. `width` itself must not exceed that
  // half. The eight pieces meet without overlapping, so a translucent colour stays even.
  const float r = std::clamp(radius, width, std::min(size.x, size.y) / 2);
  const float hx = size.x / 2, hy = size.y / 2;
  // Straight sides between the corner arcs.
  c.fillRect(centre + Vec2{0, hy - width / 2}, {size.x - 2 * r, width}, color);
  c.fillRect(centre + Vec2{0, -hy + width / 2}, {size.x - 2 * r, width}, color);
  c.fillRect(centre + Vec2{-hx + width / 2, 0}, {width, size.y - 2 * r}, color);
  c.fillRect(centre + Vec2{hx - width / 2, 0}, {width, size.y - 2 * r}, color);
  const float inner = r - width;
  c.fillArc(centre + Vec2{hx - r, hy - r}, inner, r, 0, 90, color);
  c.fillArc(centre + Vec2{-hx + r, hy - r}, inner, r, 90, 180, color);
  c.fillArc(centre + Vec2{-hx + r, -hy + r}, inner, r, 180, 270, color);
  c.fillArc(centre + Vec2{hx - r, -hy + r}, inner, r, 270, 360, color);
}

// The round ends reach half a width beyond `from` and `to`.
void fillCapsule(Canvas& c, Vec2 from, Vec2 to, float width, Color color) {
  c.strokeLine(from, to, width, color);
  c.fillCircle(from, width / 2, color);
  c.fillCircle(to, width / 2, color);
}

void fillRotatedEllipse(Canvas& c, Vec2 centre, Vec2 radii, float degrees, Color color) {
  SavedState saved(c);
  c.translate(centre);
  c.rotate(degrees);
  c.fillEllipse({0, 0}, radii, color);
}

void fillRotatedRoundedRect(Canvas& c, Vec2 centre, Vec2 size, float radius, float degrees,
                            Color color) {
  SavedState saved(c);
  c.translate(centre);
  c.rotate(degrees);
  c.fillRoundedRect({0, 0}, size, radius, color);
}

// `centre` is the middle of the flat edge, which the polygon closes between its first and last
// points.
void fillHalfEllipse(Canvas& c, Vec2 centre, Vec2 radii, bool upper, Color color) {
  constexpr int kSteps = 24;
  std::array<Vec2, kSteps + 1> pts{};
  for (int i = 0; i <= kSteps; ++i) {
    const float a = kPi * static_cast<float>(i) / kSteps;
    const float y = std::sin(a) * radii.y;
    pts[i] = centre + Vec2{std::cos(a) * radii.x, upper ? y : -y};
  }
  c.fillPolygon(pts, color);
}

void strokeArc(Canvas& c, Vec2 centre, float radius, float fromDegrees, float toDegrees,
               float width, Color color) {
  c.fillArc(centre, radius - width / 2, radius + width / 2, fromDegrees, toDegrees, color);
  c.fillCircle(centre + polar(fromDegrees, radius), width / 2, color);
  c.fillCircle(centre + polar(toDegrees, radius), width / 2, color);
}

// Each triangle shares points[0], so the whole outline must be visible from that point. Fewer than
// three points draw nothing.
void fillFan(Canvas& c, std::span<const Vec2> points, Color color) {
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    c.fillTriangle(points[0], points[i], points[i + 1], color);
  }
}

}  // namespace content::art
