/*
 * Each shape is reduced to corner points, which addPoint takes through the current map and merges
 * into one upright box that only grows.
 */
#include "content/art/shape_bounds.h"

#include <algorithm>

namespace content::art {

// A pop without a matching push leaves the map as it is.
void ShapeBounds::pop() {
  if (saved_.empty()) return;
  map_ = saved_.back();
  saved_.pop_back();
}

void ShapeBounds::addPoint(eng::Vec2 p) {
  const eng::Vec2 at = map_.apply(p);
  // The first point replaces the default zero corners, which would otherwise pull the origin into
  // the box.
  if (box_.empty) {
    box_ = {at, at, false};
    return;
  }
  box_.low = {std::min(box_.low.x, at.x), std::min(box_.low.y, at.y)};
  box_.high = {std::max(box_.high.x, at.x), std::max(box_.high.y, at.y)};
}

void ShapeBounds::addBox(eng::Vec2 center, eng::Vec2 half) {
  // All four corners count, since after a turn any of them may be the outermost.
  for (const eng::Vec2 corner : {eng::Vec2{-half.x, -half.y}, eng::Vec2{half.x, -half.y},
                                 eng::Vec2{half.x, half.y}, eng::Vec2{-half.x, half.y}})
    addPoint(center + corner);
}

void ShapeBounds::fillPolygon(std::span<const eng::Vec2> convexPoints, eng::Color) {
  for (const eng::Vec2 p : convexPoints) addPoint(p);
}

void ShapeBounds::fillTriangle(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color) {
  addPoint(a);
  addPoint(b);
  addPoint(c);
}

void ShapeBounds::strokeLine(eng::Vec2 from, eng::Vec2 to, float width, eng::Color) {
  addBox(from, {width / 2, width / 2});
  addBox(to, {width / 2, width / 2});
}

void ShapeBounds::text(std::string_view utf8, eng::Vec2 at, const eng::TextStyle& style) {
  // Passed as a half-width, so the text fits whether it starts, ends or is centred at `at`: 5
  // bytes at size 100 with outline 10 reach 520 each way.
  const float wide = textWidth(utf8, style.size) + 2 * style.outlineWidth;
  addBox(at, {wide, style.size / 2 + style.outlineWidth});
}

}  // namespace content::art
