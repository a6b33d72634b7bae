#pragma once
// The drawing surface that pictures paint on. Coordinates are in the
// picture's own units (the object's size, y up, origin at the centre); the
// renderer maps them through the object's world transform, rotation included.
// Every shape is filled with antialiased-looking triangles by the backend.
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text_style.h"

namespace eng {

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Affine state: push/pop around translate/rotate/scale, like a 2D context.
  virtual void push() = 0;
  virtual void pop() = 0;
  virtual void translate(Vec2 by) = 0;
  virtual void rotate(float degreesCounterClockwise) = 0;
  virtual void scale(Vec2 by) = 0;
  // Multiplies the alpha of everything drawn until the matching pop().
  virtual void setOpacity(float alpha01) = 0;

  virtual void fillRect(Vec2 center, Vec2 size, Color color) = 0;
  virtual void fillRoundedRect(Vec2 center, Vec2 size, float radius, Color color) = 0;
  // Vertical gradient from `top` to `bottom`, with rounded corners (radius 0: square).
  virtual void fillGradientRect(Vec2 center, Vec2 size, float radius, Color top, Color bottom) = 0;
  virtual void fillCircle(Vec2 center, float radius, Color color) = 0;
  virtual void fillEllipse(Vec2 center, Vec2 radii, Color color) = 0;
  // Annulus sector between two angles (degrees, counter-clockwise from +x).
  virtual void fillArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                       float toDegrees, Color color) = 0;
  // The same for an arc that turns about its centre from frame to frame (a
  // spinning streak): drawn as one band, but in pieces cut on angles fixed to
  // its circle, so from one frame to the next only the pieces at its two ends
  // differ, and a backend that keeps the last frame redraws just those. By
  // default it is an arc like any other.
  virtual void fillTurningArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                              float toDegrees, Color color) {
    fillArc(center, innerRadius, outerRadius, fromDegrees, toDegrees, color);
  }
  virtual void fillPolygon(std::span<const Vec2> convexPoints, Color color) = 0;
  virtual void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) = 0;
  // An outline that every ray from `centre` crosses once (a star), as one
  // shape. By default a fan of triangles from the centre.
  virtual void fillStarPolygon(Vec2 centre, std::span<const Vec2> outline, Color color) {
    for (std::size_t i = 0; i < outline.size(); ++i)
      fillTriangle(centre, outline[i], outline[(i + 1) % outline.size()], color);
  }
  virtual void strokeLine(Vec2 from, Vec2 to, float width, Color color) = 0;
  virtual void strokeCircle(Vec2 center, float radius, float width, Color color) = 0;
  // One line of text; `at` is the anchor point given by style.align at the
  // vertical middle of the line.
  virtual void text(std::string_view utf8, Vec2 at, const TextStyle& style) = 0;
  virtual float textWidth(std::string_view utf8, float size) = 0;

  // Clips drawing to an axis-aligned rectangle in current picture units
  // (used for fill amounts). Nested clips intersect.
  virtual void pushClip(Vec2 center, Vec2 size) = 0;
  virtual void popClip() = 0;

  // A part of a picture that looks the same frame after frame: `paint` draws
  // it in the current units, inside the rectangle of `size` centred on the
  // current origin (anything outside may be cut). A backend may keep the
  // result as an image at its on-screen size and show that again while the
  // same `key` comes back at the same size; `key` must therefore name
  // everything the drawing depends on besides `size`. Shapes drawn after the
  // call land on top of it, as they would without the cache. By default the
  // layer is simply painted.
  virtual void cachedLayer(std::string_view /*key*/, Vec2 /*size*/,
                           const std::function<void(Canvas&)>& paint) {
    paint(*this);
  }
  // The same for a drawing that lies inside the convex polygon `outline`
  // (current units, within the rectangle of `size`): where the backend
  // shows the kept image resampled (turned with its object, say), it may
  // show it through that polygon rather than its whole rectangle, so a long
  // tapering drawing shown slanted (a turning needle) covers, and changes,
  // little more than itself. Anything outside the polygon may be cut. By
  // default it is cachedLayer().
  virtual void cachedOutlinedLayer(std::string_view key, Vec2 size, std::span<const Vec2> /*outline*/,
                                   const std::function<void(Canvas&)>& paint) {
    cachedLayer(key, size, paint);
  }
  // The same for a drawing that never changes but drifts as a whole (a
  // cloud): the backend may show the kept image at any place within a
  // pixel, resampled, so while it drifts its edges may be a shade softer
  // than painted ones. Not for text or anything that must stay crisp.
  virtual void cachedSprite(std::string_view /*key*/, Vec2 /*size*/,
                            const std::function<void(Canvas&)>& paint) {
    paint(*this);
  }
  // The same for a drawing that never changes but is shown at a scale that
  // does (a grow-in, a breathing pulse) or faded in: `paint` draws it in the
  // current units, and it is shown scaled by `scale` about the current
  // origin. The backend may keep the image at the current units and show it
  // resampled at any scale, faded as one sheet (where its own shapes overlap
  // they do not show through each other); at scale 1 and full opacity it is
  // shown as cachedLayer() shows it. By default it is painted scaled.
  virtual void cachedScalingLayer(std::string_view /*key*/, Vec2 /*size*/, Vec2 scale,
                                  const std::function<void(Canvas&)>& paint) {
    push();
    this->scale(scale);
    paint(*this);
    pop();
  }
};

}  // namespace eng
