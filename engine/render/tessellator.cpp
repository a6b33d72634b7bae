/*
 * Turns shapes given in picture units into indexed triangles in target pixels. A builder first
 * maps its outline into points_ and colors_, or its cross-sections into stations_; then convex()
 * or band() replaces mesh_ with a solid core and a fading edge. The mapping comes first because
 * the edge widths are measured in pixels, whatever the scale. These buffers are shared by all the
 * builders, so a mesh must be used before the next shape is built. The free functions choose how
 * finely curves are cut and keep the pieces of a turning arc on one common set of angles.
 */
#include "engine/render/tessellator.h"

#include "engine/render/color_ops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

float dot(Vec2 p, Vec2 q) { return p.x * q.x + p.y * q.y; }
float cross(Vec2 p, Vec2 q) { return p.x * q.y - p.y * q.x; }
// Pixel-sized vectors: no overflow to guard against, and this runs for every vertex.
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }
// A zero vector stays zero instead of dividing by zero, so callers that need a real direction have
// to rule out or replace the degenerate case themselves.
Vec2 normalized(Vec2 v) {
  const float len = length(v);
  return len > 0 ? v * (1 / len) : Vec2{};
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color transparent(Color c) { return {c.r, c.g, c.b, 0}; }

MeshVertex vertex(Vec2 p, Color color) { return MeshVertex{p, color, {}}; }

// Chords for a curve of `radius` picture units drawn through `m`.
int segmentsFor(const Affine2& m, float radius, float sweepDegrees) {
  // The larger axis scale decides, so a stretched curve gets enough chords for its longest extent.
  return curveSegments(std::abs(radius) * std::max(m.scaleX(), m.scaleY()), sweepDegrees);
}

}  // namespace

// The step is the widest angle whose chord strays from the circle by no more than the tolerance.
// For radius 100, 2 * acos(0.9975) is about 0.1415 radians, so a full turn takes 45 chords and a
// quarter takes ceil(11.25) = 12. The radius test keeps the acos argument between 0 and 1; smaller
// radii use the minimum count. The result is at least 1, so callers can divide by it.
int curveSegments(float radiusPixels, float sweepDegrees) {
  int full = kMinCircleSegments;
  if (radiusPixels > kCurveTolerancePixels) {
    const float step = 2 * std::acos(1 - kCurveTolerancePixels / radiusPixels);
    full = static_cast<int>(std::ceil(2 * std::numbers::pi_v<float> / step));
  }
  full = std::clamp(full, kMinCircleSegments, kMaxCircleSegments);
  const float share = std::min(std::abs(sweepDegrees), 360.0f) / 360.0f;
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(full) * share)));
}

ArcGrid turningArcGrid(const Affine2& toPixels, float outerRadius) {
  const float radiusPixels = std::abs(outerRadius) * std::max(toPixels.scaleX(), toPixels.scaleY());
  ArcGrid grid;
  grid.degrees = 360.0f / static_cast<float>(curveSegments(radiusPixels, 360));
  // At a radius of 100 pixels the grid step is 8 degrees, or about 14 pixels of arc, so a piece
  // holds 2 steps. A zero radius would divide by zero below and keeps the default of 1.
  const float stepPixels = grid.degrees * kDegreesToRadians * radiusPixels;
  if (stepPixels > 0 && std::isfinite(stepPixels))
    grid.perPiece = std::clamp(static_cast<int>(kArcPiecePixels / stepPixels), 1, kMaxCircleSegments);
  return grid;
}

GridSpan gridStationsBetween(float fromDegrees, float toDegrees, float gridDegrees) {
  GridSpan span;
  // The comparisons are negated so that NaN fails them too and yields the empty default span, 0 to
  // -1.
  if (!(gridDegrees > 0) || !(toDegrees > fromDegrees) || !std::isfinite(fromDegrees) || !std::isfinite(toDegrees))
    return span;
  // Closer than this to an end, a cross-section would make a sliver.
  const float sliver = gridDegrees / 64;
  // With a grid of 8 degrees, 10 to 30 narrows to 10.125 to 29.875. The first index settles at 2
  // (16 degrees) and the last at 3 (24 degrees).
  const float lo = fromDegrees + sliver, hi = toDegrees - sliver;
  if (!(hi > lo)) return span;
  // Rounded division first, then set right against the angles as computed.
  span.first = static_cast<long long>(std::floor(lo / gridDegrees));
  while (gridAngle(span.first, gridDegrees) <= lo) ++span.first;
  while (gridAngle(span.first - 1, gridDegrees) > lo) --span.first;
  span.last = static_cast<long long>(std::ceil(hi / gridDegrees));
  while (gridAngle(span.last, gridDegrees) >= hi) --span.last;
  while (gridAngle(span.last + 1, gridDegrees) < hi) ++span.last;
  return span;
}

// A feathered band thinner than a pixel has a cross-section like a tent, with a base of pixels + 1
// and this alpha as its peak. Its area is then exactly `pixels`: a thickness of 0.5 gives a peak
// of 2/3 over a base of 1.5. The two branches meet at 1.
float coverageForThickness(float pixels) {
  return pixels >= 1 ? 1.0f : 2 * pixels / (pixels + 1);
}

// --- outlines --------------------------------------------------------------

void Tessellator::roundedRect(const Pen& pen, Vec2 center, Vec2 size, float radius, Color top,
                              Color bottom) {
  const Affine2& m = pen.toPixels;
  const Vec2 half{std::abs(size.x) / 2, std::abs(size.y) / 2};
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  // Zero marks square corners: the loop below then emits one point per corner and breaks, giving
  // four points in all.
  const int perCorner = r > 0 ? std::max(2, segmentsFor(m, r, 90)) : 0;
  // Corner centres counter-clockwise from the top right, each with the angle
  // its quarter circle starts at.
  const Vec2 corners[] = {{half.x - r, half.y - r},
                          {-half.x + r, half.y - r},
                          {-half.x + r, -half.y + r},
                          {half.x - r, -half.y + r}};
  const bool gradient = top != bottom;
  points_.clear();
  colors_.clear();
  for (int corner = 0; corner < 4; ++corner) {
    const float start = 90.0f * static_cast<float>(corner);
    for (int i = 0; i <= perCorner; ++i) {
      const float angle =
          (start + 90.0f * static_cast<float>(i) / static_cast<float>(std::max(perCorner, 1))) *
          kDegreesToRadians;
      const Vec2 local = corners[corner] + Vec2{std::cos(angle), std::sin(angle)} * r;
      points_.push_back(m.apply(center + local));
      if (gradient) {
        // t is 0 at +half.y, the top, and 1 at -half.y. A rectangle with no height takes the top
        // colour rather than dividing by zero.
        const float t = half.y > 0 ? (half.y - local.y) / (2 * half.y) : 0;
        colors_.push_back(mix(top, bottom, clamp01(t)));
      }
      if (r == 0) break;
    }
  }
  // A single entry tells convex() to use one colour for the whole outline; a gradient has stored
  // one per point instead.
  if (!gradient) colors_.push_back(top);
  convex(pen.opacity);
}

void Tessellator::ellipse(const Pen& pen, Vec2 center, Vec2 radii, Color color) {
  const Affine2& m = pen.toPixels;
  const int segments = segmentsFor(m, std::max(std::abs(radii.x), std::abs(radii.y)), 360);
  points_.clear();
  // Stops short of the full turn, since convex() joins the last point back to the first.
  for (int i = 0; i < segments; ++i) {
    const float angle =
        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    points_.push_back(m.apply(center + Vec2{std::cos(angle) * radii.x, std::sin(angle) * radii.y}));
  }
  colors_.assign(1, color);
  convex(pen.opacity);
}

void Tessellator::convexPolygon(const Pen& pen, std::span<const Vec2> points, Color color) {
  points_.clear();
  for (const Vec2 p : points) points_.push_back(pen.toPixels.apply(p));
  colors_.assign(1, color);
  convex(pen.opacity);
}

void Tessellator::starPolygon(const Pen& pen, Vec2 centre, std::span<const Vec2> outline, Color color) {
  points_.clear();
  for (const Vec2 p : outline) points_.push_back(pen.toPixels.apply(p));
  colors_.assign(1, color);
  // convex() works in pixels, so the hub needs the same transform as the outline. It takes the
  // first entry of colors_, which suits a shape of one colour.
  const Vec2 hub = pen.toPixels.apply(centre);
  convex(pen.opacity, &hub);
}

// Leaves segments + 1 cross-sections, both ends included, so closed shapes must drop the last one
// before calling band(). `segments` must not be 0, which curveSegments() guarantees.
void Tessellator::addArcStations(const Affine2& m, Vec2 center, float innerRadius,
                                 float outerRadius, float fromDegrees, float sweepDegrees,
                                 int segments) {
  stations_.clear();
  for (int i = 0; i <= segments; ++i) {
    const float angle =
        (fromDegrees + sweepDegrees * static_cast<float>(i) / static_cast<float>(segments)) *
        kDegreesToRadians;
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    stations_.push_back({m.apply(center + dir * innerRadius), m.apply(center + dir * outerRadius)});
  }
}

void Tessellator::arc(const Pen& pen, Vec2 center, float innerRadius, float outerRadius,
                      float fromDegrees, float toDegrees, Color color) {
  // Clearing first makes each early return below leave an empty mesh instead of the previous
  // shape.
  mesh_.clear();
  const Affine2& m = pen.toPixels;
  const float inner = std::max(0.0f, std::min(innerRadius, outerRadius));
  const float outer = std::max(innerRadius, outerRadius);
  if (outer <= 0) return;
  float from = std::min(fromDegrees, toDegrees);
  const float sweep = std::abs(toDegrees - fromDegrees);
  if (sweep <= 0) return;
  const bool full = sweep >= 360;
  // A full turn with no hole is a disc, so it goes through the convex outline rather than a closed
  // band whose rows all meet at the centre.
  if (full && inner == 0) return ellipse(pen, center, {outer, outer}, color);
  if (full) from = 0;
  const int segments = segmentsFor(m, outer, full ? 360 : sweep);
  addArcStations(m, center, inner, outer, from, full ? 360 : sweep, segments);
  if (full) stations_.pop_back();  // the last cross-section is the first again
  // A sector's inner side is its centre point: nothing there to soften.
  const bool featherInner = inner * m.scaleX() > 0.5f || inner * m.scaleY() > 0.5f;
  band(pen.opacity, color, full, featherInner);
}

// Cross-sections are added in rising angle: the start, the grid angles strictly between, then the
// end. Because the grid angles come from gridAngle() and not from this piece's own range,
// neighbours given the same cut angle and radii compute identical points there.
void Tessellator::arcPiece(const Pen& pen, Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                           float toDegrees, float gridDegrees, bool capFrom, bool capTo, Color color) {
  mesh_.clear();
  const Affine2& m = pen.toPixels;
  const float inner = std::max(0.0f, std::min(innerRadius, outerRadius));
  const float outer = std::max(innerRadius, outerRadius);
  if (outer <= 0 || !(toDegrees > fromDegrees)) return;
  stations_.clear();
  const auto addStation = [&](float degrees) {
    const float angle = degrees * kDegreesToRadians;
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    stations_.push_back({m.apply(center + dir * inner), m.apply(center + dir * outer)});
  };
  addStation(fromDegrees);
  const GridSpan span = gridStationsBetween(fromDegrees, toDegrees, gridDegrees);
  for (long long k = span.first; k <= span.last; ++k) addStation(gridAngle(k, gridDegrees));
  addStation(toDegrees);
  // Must stay the same test as in arc(), so that a piece and a whole arc of the same radii treat
  // their inner edge alike.
  const bool featherInner = inner * m.scaleX() > 0.5f || inner * m.scaleY() > 0.5f;
  band(pen.opacity, color, false, featherInner, capFrom, capTo);
}

void Tessellator::line(const Pen& pen, Vec2 from, Vec2 to, float width, Color color) {
  mesh_.clear();
  const Vec2 along = to - from;
  if (length(along) == 0 || width <= 0) return;
  // Half the width goes to each side. The offset is taken in picture units and then transformed,
  // so stroke width follows the pen's scale. The zero-length test above matters because such a
  // line has no direction to be perpendicular to.
  const Vec2 side = perpendicular(normalized(along)) * (width / 2);
  const Affine2& m = pen.toPixels;
  stations_.clear();
  stations_.push_back({m.apply(from - side), m.apply(from + side)});
  stations_.push_back({m.apply(to - side), m.apply(to + side)});
  band(pen.opacity, color, false, true);
}

void Tessellator::ring(const Pen& pen, Vec2 center, float radius, float width, Color color) {
  mesh_.clear();
  if (width <= 0 || radius <= 0) return;
  // The radius is that of the middle of the stroke: radius 10 and width 4 span 8 to 12. A width of
  // twice the radius or more closes the hole, and the inner edge is then not feathered.
  const float inner = std::max(0.0f, radius - width / 2);
  const float outer = radius + width / 2;
  addArcStations(pen.toPixels, center, inner, outer, 0, 360, segmentsFor(pen.toPixels, outer, 360));
  stations_.pop_back();
  band(pen.opacity, color, true, inner > 0);
}

// --- triangles -------------------------------------------------------------

void Tessellator::convex(float opacity, const Vec2* fanFrom) {
  mesh_.clear();
  // Drop repeated points (a pill's straight sides have none) so every edge
  // has a direction.
  const bool perPoint = colors_.size() == points_.size() && colors_.size() > 1;
  // Compacts in place: `kept` never passes i, so no unread point is overwritten. Colours move with
  // their points, and points at the end that repeat the first are dropped afterwards. A
  // zero-length edge would have no outward normal.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (kept > 0 && length(points_[i] - points_[kept - 1]) < 1e-3f) continue;
    points_[kept] = points_[i];
    if (perPoint) colors_[kept] = colors_[i];
    ++kept;
  }
  while (kept > 1 && length(points_[kept - 1] - points_[0]) < 1e-3f) --kept;
  const std::size_t n = kept;
  if (n < 3) return;

  float twiceArea = 0, perimeter = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = points_[i], q = points_[(i + 1) % n];
    twiceArea += cross(p, q);
    perimeter += length(q - p);
  }
  if (std::abs(twiceArea) < 1e-4f) return;
  // The sign of the area gives the winding, so normals point outwards for either order of points
  // and under a mirroring transform. A 10 by 10 square has a doubled area of 200 and a perimeter
  // of 40, hence a thickness of 5. The inset is at most half of that, which keeps the core of a
  // thin shape from turning inside out.
  const float outwardSign = twiceArea > 0 ? 1.0f : -1.0f;
  const float thickness = std::abs(twiceArea) / perimeter;  // the inradius for round shapes
  const float inset = std::min(0.5f, thickness / 2);
  const float alphaScale = opacity * coverageForThickness(thickness);

  const auto outward = [&](Vec2 from, Vec2 to) {
    const Vec2 e = normalized(to - from);
    return Vec2{e.y, -e.x} * outwardSign;
  };
  std::vector<MeshVertex>& vertices = mesh_.vertices;
  vertices.resize(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = points_[i];
    const Vec2 n0 = outward(points_[(i + n - 1) % n], p);
    const Vec2 n1 = outward(p, points_[(i + 1) % n]);
    // The miter: the offset that moves both adjacent edges by one pixel.
    Vec2 miter = (n0 + n1) * (1 / std::max(1 + dot(n0, n1), 1e-3f));
    // At a square corner the normals (1, 0) and (0, 1) give a miter of (1, 1), about 1.41 long and
    // under the cap. The cap applies before the half-pixel scaling, so a fade point lies at most
    // 1.5 pixels from its corner. The floor on the divisor covers edges that double straight back,
    // where 1 + dot is 0.
    if (const float len = length(miter); len > kMaxMiterLength) {
      miter = miter * (kMaxMiterLength / len);
    }
    const Color c = perPoint ? colors_[i] : colors_.front();
    vertices[i] = vertex(p - miter * inset, fade(c, alphaScale));
    // Core vertices take indices 0 to n - 1 and their faded partners n to 2n - 1; the index loops
    // below rely on that pairing. A hub, if there is one, comes after both, at 2n.
    vertices[n + i] = vertex(p + miter * 0.5f, fade(c, 0));
  }
  std::vector<int>& indices = mesh_.indices;
  const int count = static_cast<int>(n);
  if (fanFrom != nullptr) {
    const int hub = static_cast<int>(vertices.size());
    vertices.push_back(vertex(*fanFrom, fade(colors_.front(), alphaScale)));
    for (int i = 0; i < count; ++i) indices.insert(indices.end(), {hub, i, (i + 1) % count});
  } else {
    for (int i = 1; i + 1 < count; ++i) indices.insert(indices.end(), {0, i, i + 1});
  }
  // Each outline edge gets a quad from core to fade, and the modulo closes the ring at the last
  // point.
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    indices.insert(indices.end(), {i, j, count + j, i, count + j, count + i});
  }
}

void Tessellator::band(float opacity, Color color, bool closed, bool featherInner, bool capStart,
                       bool capEnd) {
  mesh_.clear();
  const std::size_t count = stations_.size();
  if (count < 2) return;
  std::vector<MeshVertex>& vertices = mesh_.vertices;
  const auto mid = [this](std::size_t k) {
    return (stations_[k].inner + stations_[k].outer) * 0.5f;
  };
  // Each row is one cross-section: inner fade, inner core, outer core, outer fade.
  const auto addRow = [&vertices](Vec2 innerFade, Vec2 innerCore, Vec2 outerCore, Vec2 outerFade,
                                  Color core) {
    const Color faded = transparent(core);
    vertices.push_back(vertex(innerFade, faded));
    vertices.push_back(vertex(innerCore, core));
    vertices.push_back(vertex(outerCore, core));
    vertices.push_back(vertex(outerFade, faded));
  };
  // An open band's ends fade too: the end row is pulled in by up to half a
  // pixel and a clear row sits half a pixel beyond it, along the band.
  struct Cap {
    Vec2 along;  // unit, pointing out of the band
    float inset = 0;
  };
  // The cap direction is square to the end's cross-section and flipped if needed to point away
  // from the neighbour. An end of no width uses the direction from the neighbour instead. Limiting
  // the inset to half the distance between them keeps the two ends of a short band from crossing.
  const auto capAt = [&](std::size_t end, std::size_t next) {
    const Vec2 across = stations_[end].outer - stations_[end].inner;
    const Vec2 away = mid(end) - mid(next);
    Vec2 along = length(across) > 0 ? normalized(perpendicular(across)) : normalized(away);
    if (dot(along, away) < 0) along = along * -1;
    return Cap{along, std::min(0.5f, length(away) / 2)};
  };
  const bool openStart = !closed && capStart, openEnd = !closed && capEnd;
  const Cap startCap = openStart ? capAt(0, 1) : Cap{};
  const Cap endCap = openEnd ? capAt(count - 1, count - 2) : Cap{};

  for (std::size_t k = 0; k < count; ++k) {
    const Vec2 inner = stations_[k].inner, outer = stations_[k].outer;
    const Vec2 across = outer - inner;
    const float thickness = length(across);
    const Vec2 u = normalized(across);
    Vec2 innerFade, innerCore, outerCore, outerFade;
    float coverage = 1;
    // Feathering both sides works outwards from the middle: a thickness of 3 puts the core at 1
    // and the fade at 2 to either side. Under one pixel both core points fall on the middle, and
    // coverage lowers the alpha to match.
    if (featherInner) {
      const Vec2 c = (inner + outer) * 0.5f;
      const float core = std::max(thickness / 2 - 0.5f, 0.0f);
      const float fade = thickness / 2 + 0.5f;
      innerFade = c - u * fade;
      innerCore = c - u * core;
      outerCore = c + u * core;
      outerFade = c + u * fade;
      coverage = coverageForThickness(thickness);
    } else {
      // With no inner feather the two inner points coincide, and joinRows() leaves out the quad
      // between them. The outer inset stops at the thickness, so it cannot pass the inner point.
      innerFade = innerCore = inner;
      outerCore = outer - u * std::min(0.5f, thickness);
      outerFade = outer + u * 0.5f;
    }
    const Color core = fade(color, opacity * coverage);
    const Color clear = transparent(core);
    const auto addShiftedRow = [&](Vec2 shift, Color rowColor) {
      addRow(innerFade + shift, innerCore + shift, outerCore + shift, outerFade + shift,
             rowColor);
    };
    // Rows must be stored in order along the band, because only consecutive ones are joined: the
    // clear start row goes in before its core row, the clear end row after. A two-station line
    // with both caps thus makes 4 rows and 16 vertices.
    const bool first = k == 0 && openStart, last = k + 1 == count && openEnd;
    if (first) addShiftedRow(startCap.along * 0.5f, clear);
    Vec2 shift{};
    if (first) shift = startCap.along * -startCap.inset;
    if (last) shift = endCap.along * -endCap.inset;
    addShiftedRow(shift, core);
    if (last) addShiftedRow(endCap.along * 0.5f, clear);
  }

  const int rows = static_cast<int>(vertices.size() / 4);
  std::vector<int>& indices = mesh_.indices;
  // Sector rows meet at the centre, so some halves of their quads are
  // slivers of no area; software rasterisers mishandle those.
  const auto triangle = [&](int a, int b, int c) {
    const Vec2 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    if (std::abs(cross(pb - pa, pc - pa)) > 1e-4f) indices.insert(indices.end(), {a, b, c});
  };
  const auto quad = [&](int a, int b, int c, int d) {
    triangle(a, b, c);
    triangle(a, c, d);
  };
  // A row is four vertices, so row r starts at 4 * r, and matching points of two rows span the
  // inner fade, the core and the outer fade.
  const auto joinRows = [&](int r0, int r1) {
    const int a = 4 * r0, b = 4 * r1;
    if (featherInner) quad(a, a + 1, b + 1, b);
    quad(a + 1, a + 2, b + 2, b + 1);
    quad(a + 2, a + 3, b + 3, b + 2);
  };
  for (int r = 0; r + 1 < rows; ++r) joinRows(r, r + 1);
  // A closed band has no cap rows, so joining the last cross-section to the first completes the
  // turn.
  if (closed) joinRows(rows - 1, 0);
}

}  // namespace eng
