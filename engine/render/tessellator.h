#pragma once
// Shapes as triangle lists in target pixels, for a backend that draws
// triangles (SDL_RenderGeometry or anything like it). No backend in here, so
// what a shape becomes can be checked without a window.
//
// Every filled shape has a core drawn in its colour and a ring of about one
// pixel around it that fades to alpha 0: it stands in for antialiasing.
// Shapes thinner than that ring draw fainter instead of bolder.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/affine2.h"

namespace eng {

struct MeshVertex {
  Vec2 position;  // target pixels
  Color color;
  Vec2 uv;  // texture coordinates 0..1; unused by plain shapes
};

// Triangles as indices into the vertices, three per triangle.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
};

// Where the next shape goes: picture units to target pixels, and the opacity
// that scales its colours' alpha.
struct Pen {
  Affine2 toPixels;
  float opacity = 1;
};

// How far a chord may stray from the true curve, in pixels; below a quarter
// pixel the feather ring hides the facets.
inline constexpr float kCurveTolerancePixels = 0.25f;
inline constexpr int kMinCircleSegments = 8;
inline constexpr int kMaxCircleSegments = 512;
// Miters at sharp corners are capped so a needle tip's feather stays short.
inline constexpr float kMaxMiterLength = 3.0f;

// Chords for `sweepDegrees` of a circle `radiusPixels` across on screen.
int curveSegments(float radiusPixels, float sweepDegrees);
// A turning arc (see Canvas::fillTurningArc) is cut on a grid of angles that
// stays fixed to its circle: cross-sections every `degrees`, a piece every
// `perPiece` of them (a piece then spans about kArcPiecePixels on screen).
inline constexpr float kArcPiecePixels = 32.0f;
struct ArcGrid {
  float degrees = 360;
  int perPiece = 1;
};
ArcGrid turningArcGrid(const Affine2& toPixels, float outerRadius);
// The grid's cross-sections strictly inside (from, to), as the first and the
// last index k of the angles k * degrees; none when first > last. One that
// falls within a sliver of an end is left to the end itself.
struct GridSpan {
  long long first = 0, last = -1;
};
GridSpan gridStationsBetween(float fromDegrees, float toDegrees, float gridDegrees);
// The angle of the grid's k-th cross-section, computed one way everywhere so
// that two pieces meeting there meet exactly.
inline float gridAngle(long long k, float gridDegrees) { return static_cast<float>(k) * gridDegrees; }

// Share of a shape's area a pixel row actually covers when the shape is
// thinner than the one-pixel feather: keeps hairlines from looking bold.
float coverageForThickness(float pixels);

// Builds one shape at a time; each builder replaces mesh() with that shape
// (empty when there is nothing to see). Keeps its buffers between shapes so
// steady drawing does not allocate.
class Tessellator {
 public:
  // A rectangle with corners of `radius` (held to half the short side; 0:
  // square) and a vertical gradient from `top` to `bottom`.
  void roundedRect(const Pen& pen, Vec2 center, Vec2 size, float radius, Color top, Color bottom);
  void ellipse(const Pen& pen, Vec2 center, Vec2 radii, Color color);
  // The points in either winding; repeated points are dropped.
  void convexPolygon(const Pen& pen, std::span<const Vec2> points, Color color);
  // An outline that every ray from `centre` crosses once (a star), filled as
  // one shape: a fan from the centre, feathered along the outline only.
  void starPolygon(const Pen& pen, Vec2 centre, std::span<const Vec2> outline, Color color);
  // The band between two radii from one angle to the other (degrees counter-
  // clockwise, either order); inner 0 is a pie slice, a full turn a ring.
  void arc(const Pen& pen, Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
           float toDegrees, Color color);
  // One piece of a turning arc: the band from one angle to the other (from
  // below `to`), with cross-sections at both ends and at every grid angle
  // between them. An end with its cap off is a cut the next piece shares:
  // left sharp there, pieces side by side draw what one band through the
  // same cross-sections draws.
  void arcPiece(const Pen& pen, Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                float toDegrees, float gridDegrees, bool capFrom, bool capTo, Color color);
  void line(const Pen& pen, Vec2 from, Vec2 to, float width, Color color);
  void ring(const Pen& pen, Vec2 center, float radius, float width, Color color);

  const Mesh& mesh() const { return mesh_; }

 private:
  // One cross-section of a band (a ring, an arc, a stroked line): the
  // pixel-space points on its two sides.
  struct Station {
    Vec2 inner;
    Vec2 outer;
  };

  void addArcStations(const Affine2& m, Vec2 center, float innerRadius, float outerRadius,
                      float fromDegrees, float sweepDegrees, int segments);
  // Triangulate the pixel-space outline in points_ (colours in colors_, one
  // per point or one for all) or the cross-sections in stations_.
  // `fanFrom`: the core is a fan from this pixel-space point (a star's
  // centre) rather than from the first point (a convex outline).
  void convex(float opacity, const Vec2* fanFrom = nullptr);
  // An open band's ends fade out along it unless their cap is off.
  void band(float opacity, Color color, bool closed, bool featherInner, bool capStart = true,
            bool capEnd = true);

  Mesh mesh_;
  std::vector<Vec2> points_;
  std::vector<Color> colors_;
  std::vector<Station> stations_;
};

}  // namespace eng
