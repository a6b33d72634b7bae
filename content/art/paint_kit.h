#pragma once
// Small drawing vocabulary shared by every painter: colour arithmetic, easing,
// a deterministic hash for scattered details, and composite shapes (stars,
// hollow rounded frames, round-capped strokes) that the Canvas lacks.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/render/canvas.h"
#include "engine/render/color_ops.h"

namespace content::art {

using eng::Canvas;
using eng::Color;
using eng::Vec2;
// The colour arithmetic lives with the engine's drawing, once.
using eng::darker;
using eng::fade;
using eng::hex;
using eng::lighter;
using eng::mix;
using eng::multiply;

constexpr float kPi = 3.14159265358979f;

float clamp01(float v);
float lerp(float a, float b, float t);
float smoothstep(float edge0, float edge1, float v);
float easeOutCubic(float t);
// Overshoots past 1 and settles: the "pop" of badges and emoji.
float easeOutBack(float t);
// Fractional part, always in [0, 1).
float fract(float v);
// `v` to the nearest of `steps` even steps a unit: a slow motion shown in
// steps too small to see changes the picture only when it reaches the next.
float stepped(float v, float steps);

// Stable pseudo-random value in [0, 1) for scattering details (stars,
// confetti) the same way on every frame and every run.
float hash01(std::uint32_t seed);

Vec2 polar(float degrees, float radius);
Vec2 rotated(Vec2 v, float degrees);

// Push/pop pair that cannot be forgotten on an early return.
class SavedState {
 public:
  explicit SavedState(Canvas& canvas) : canvas_(canvas) { canvas_.push(); }
  ~SavedState() { canvas_.pop(); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  Canvas& canvas_;
};

// Maps a design box onto the object's size with one uniform scale, so round
// things stay round whatever the object's proportions. The design box's
// centre lands on the object's centre; `alignBottom` puts the design's bottom
// edge on the object's bottom edge instead (characters stand on the floor).
// Returns false (and draws nothing) for an empty object.
class DesignBox {
 public:
  DesignBox(Canvas& canvas, Vec2 objectSize, Vec2 designSize, bool alignBottom = false);
  ~DesignBox();
  DesignBox(const DesignBox&) = delete;
  DesignBox& operator=(const DesignBox&) = delete;
  bool visible() const { return visible_; }
  float scale() const { return scale_; }

 private:
  Canvas& canvas_;
  bool visible_ = false;
  float scale_ = 1;
};

// A part of a picture that does not move, as one cached layer (see
// Canvas::cachedLayer): `paint` draws in the picture's own coordinates and
// anything it draws outside the box of `size` around `centre` is cut. `key`
// must tell apart every drawing the same box can hold.
void stillLayer(Canvas& c, std::string_view key, Vec2 centre, Vec2 size,
                const std::function<void(Canvas&)>& paint);
// The same for a part that does not change but grows, pulses or fades in
// as a whole (see Canvas::cachedScalingLayer): shown scaled by `scale`
// about `centre`, faded by the opacity in force as one sheet.
void scalingLayer(Canvas& c, std::string_view key, Vec2 centre, Vec2 size, Vec2 scale,
                  const std::function<void(Canvas&)>& paint);
// The same, shown scaled by `scale` about the current origin, with the box
// found from what `paint` draws (see ShapeBounds), so it holds all of it
// and no more.
void fittedScalingLayer(Canvas& c, std::string_view key, Vec2 scale, const std::function<void(Canvas&)>& paint);

void fillStar(Canvas& c, Vec2 centre, float outerRadius, float innerRadius, int points,
              float rotationDegrees, Color color);
// A four-pointed twinkle.
void fillSparkle(Canvas& c, Vec2 centre, float radius, float rotationDegrees, Color color);
void fillRing(Canvas& c, Vec2 centre, float innerRadius, float outerRadius, Color color);
// Hollow rounded rectangle: the band between `size` and `size` shrunk by `width` on each side.
void fillRoundedFrame(Canvas& c, Vec2 centre, Vec2 size, float radius, float width, Color color);
// A stroke with round ends (limbs, glyph strokes).
void fillCapsule(Canvas& c, Vec2 from, Vec2 to, float width, Color color);
void fillRotatedEllipse(Canvas& c, Vec2 centre, Vec2 radii, float degrees, Color color);
void fillRotatedRoundedRect(Canvas& c, Vec2 centre, Vec2 size, float radius, float degrees,
                            Color color);
// Upper half of an ellipse (mouths, domes), as a convex fan.
void fillHalfEllipse(Canvas& c, Vec2 centre, Vec2 radii, bool upper, Color color);
// A thick arc stroke with round ends, angles counter-clockwise from +x.
void strokeArc(Canvas& c, Vec2 centre, float radius, float fromDegrees, float toDegrees,
               float width, Color color);
// A polygon given by its outline; draws a fan from its first point, so it
// must be star-shaped around that point (convex is always fine).
void fillFan(Canvas& c, std::span<const Vec2> points, Color color);

}  // namespace content::art
