#pragma once
// A 2D affine map (2x3 matrix): the transform from a picture's units to the
// pixels of a render target, composed the way a 2D drawing context does.
//
//   | a  c  tx |   x' = a*x + c*y + tx
//   | b  d  ty |   y' = b*x + d*y + ty
#include <cmath>
#include <numbers>

#include "engine/core/math.h"

namespace eng {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2 identity() { return {}; }
  static constexpr Affine2 translation(Vec2 by) { return {1, 0, 0, 1, by.x, by.y}; }
  static constexpr Affine2 scaling(Vec2 by) { return {by.x, 0, 0, by.y, 0, 0}; }
  // Counter-clockwise in a y-up frame (a y-down target shows it clockwise
  // unless the map to it flips y, as the picture-to-pixel maps do).
  static Affine2 rotation(float degreesCounterClockwise) {
    const double rad = degreesCounterClockwise * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    return {cs, sn, -sn, cs, 0, 0};
  }

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // A direction or extent: the linear part only.
  constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  // (lhs * rhs).apply(p) == lhs.apply(rhs.apply(p)): rhs acts first.
  friend constexpr Affine2 operator*(const Affine2& l, const Affine2& r) {
    return {l.a * r.a + l.c * r.b,          l.b * r.a + l.d * r.b,
            l.a * r.c + l.c * r.d,          l.b * r.c + l.d * r.d,
            l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
  }
  friend constexpr bool operator==(const Affine2&, const Affine2&) = default;

  // Context-style edits: the new step applies to coordinates before this map.
  constexpr Affine2 translated(Vec2 by) const { return *this * translation(by); }
  constexpr Affine2 scaled(Vec2 by) const { return *this * scaling(by); }
  Affine2 rotated(float degreesCounterClockwise) const {
    return *this * rotation(degreesCounterClockwise);
  }

  constexpr float determinant() const { return a * d - b * c; }
  // Identity when the map is singular: a zero-scaled object has nothing to invert.
  constexpr Affine2 inverse() const {
    const float det = determinant();
    if (det == 0) return {};
    const float k = 1 / det;
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
  }

  // How long one unit along each axis becomes.
  float scaleX() const { return std::hypot(a, b); }
  float scaleY() const { return std::hypot(c, d); }
};

}  // namespace eng
