// What shapes become before any backend sees them: triangles in target
// pixels with a solid core and a one-pixel ring fading to clear. Areas are
// summed over the triangles, so a triangle laid twice, a fringe turned
// inwards or a core that does not shrink by its half pixel all show up.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/render/color_ops.h"
#include "engine/render/tessellator.h"

namespace eng {
namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr float kPi = std::numbers::pi_v<float>;

float twiceArea(Vec2 a, Vec2 b, Vec2 c) {
  return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

struct Areas {
  float total = 0;  // every triangle
  float core = 0;   // triangles whose corners are all at full alpha
};

// Checks that every index names a vertex, then sums the triangles' areas.
Areas areasOf(const Mesh& mesh, std::uint8_t fullAlpha = 255) {
  Areas areas;
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const MeshVertex* corner[3];
    for (int k = 0; k < 3; ++k) {
      const int i = mesh.indices[t + static_cast<std::size_t>(k)];
      EXPECT_GE(i, 0);
      EXPECT_LT(i, static_cast<int>(mesh.vertices.size()));
      if (i < 0 || i >= static_cast<int>(mesh.vertices.size())) return {};
      corner[k] = &mesh.vertices[static_cast<std::size_t>(i)];
    }
    const float area = twiceArea(corner[0]->position, corner[1]->position, corner[2]->position) / 2;
    areas.total += area;
    if (corner[0]->color.a == fullAlpha && corner[1]->color.a == fullAlpha &&
        corner[2]->color.a == fullAlpha)
      areas.core += area;
  }
  return areas;
}

float distance(Vec2 p, Vec2 q) { return std::hypot(p.x - q.x, p.y - q.y); }

TEST(CurveSegmentsTest, ChordsStayWithinTheToleranceAndWithinTheLimits) {
  for (const float radius : {0.1f, 1.0f, 5.0f, 40.0f, 300.0f, 5000.0f, 1e6f}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    const int full = curveSegments(radius, 360);
    EXPECT_GE(full, kMinCircleSegments);
    EXPECT_LE(full, kMaxCircleSegments);
    // How far the middle of a chord lies inside the circle.
    const float sagitta = radius * (1 - std::cos(kPi / static_cast<float>(full)));
    if (full < kMaxCircleSegments) {
      EXPECT_LE(sagitta, kCurveTolerancePixels * 1.001f);
    }
    // A quarter needs about a quarter of the chords, never none.
    EXPECT_NEAR(curveSegments(radius, 90), full / 4.0, 1.0);
    EXPECT_EQ(curveSegments(radius, -90), curveSegments(radius, 90));
    EXPECT_GE(curveSegments(radius, 0.01f), 1);
    EXPECT_EQ(curveSegments(radius, 720), full);
  }
  EXPECT_GT(curveSegments(300, 360), curveSegments(40, 360));
}

TEST(CoverageTest, ThinShapesFadeInsteadOfThickening) {
  EXPECT_FLOAT_EQ(coverageForThickness(1), 1);
  EXPECT_FLOAT_EQ(coverageForThickness(7), 1);
  EXPECT_FLOAT_EQ(coverageForThickness(0), 0);
  EXPECT_NEAR(coverageForThickness(0.5f), 2.0f / 3, 1e-6);
  EXPECT_LT(coverageForThickness(0.25f), coverageForThickness(0.5f));
}

// The art and the tessellator shade with the same rounding.
TEST(ColorOpsTest, BlendsRoundToTheNearestStepAndHoldTheirRange) {
  EXPECT_EQ(fade(Color{10, 20, 30, 200}, 0.5f), (Color{10, 20, 30, 100}));
  EXPECT_EQ(fade(Color{10, 20, 30, 101}, 0.5f).a, 51);  // 50.5 rounds up
  EXPECT_EQ(fade(kRed, 2).a, 255);
  EXPECT_EQ(fade(kRed, -1).a, 0);
  EXPECT_EQ(mix(kRed, kBlue, 0.5f), (Color{128, 0, 128, 255}));
  EXPECT_EQ(mix(kRed, kBlue, -3), kRed);
  EXPECT_EQ(mix(kRed, kBlue, 7), kBlue);
  EXPECT_EQ(darker(Color{200, 100, 50, 90}, 0.5f), (Color{100, 50, 25, 90}));  // alpha kept
  EXPECT_EQ(lighter(Color{0, 100, 255, 90}, 0.5f), (Color{128, 178, 255, 90}));
  EXPECT_EQ(multiply(Color{255, 128, 0, 255}, Color{128, 255, 255, 128}), (Color{128, 128, 0, 128}));
  EXPECT_EQ(hex(0x12AB34, 7), (Color{0x12, 0xAB, 0x34, 7}));
}

// A 20 x 10 pixel rectangle under maps of either handedness: the scene's
// maps flip y, so the fringe must find the outside in both windings.
TEST(TessellatorTest, RectangleCoreShrinksAndFringeGrowsByHalfAPixel) {
  struct Case {
    const char* name;
    Affine2 map;
    Vec2 size;  // picture units giving 20 x 10 pixels
  };
  const Case cases[] = {
      {"identity", Affine2::identity(), {20, 10}},
      {"y flipped", Affine2{1, 0, 0, -1, 50, 50}, {20, 10}},
      {"scaled", Affine2::scaling({2, 2}), {10, 5}},
      {"turned", Affine2::rotation(30).translated({3, 4}), {20, 10}},
      {"mirrored", Affine2::scaling({-1, 1}), {20, 10}},
  };
  Tessellator tess;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tess.roundedRect(Pen{c.map, 1}, {0, 0}, c.size, 0, kRed, kRed);
    const Areas areas = areasOf(tess.mesh());
    EXPECT_NEAR(areas.core, 19 * 9, 0.01);
    EXPECT_NEAR(areas.total, 21 * 11, 0.01);
    for (const MeshVertex& v : tess.mesh().vertices) {
      EXPECT_TRUE(v.color.a == 255 || v.color.a == 0) << int{v.color.a};
      EXPECT_EQ(v.color.r, 255);
    }
  }
}

TEST(TessellatorTest, OpacityAndThinnessScaleTheCoreAlpha) {
  Tessellator tess;
  tess.roundedRect(Pen{Affine2::identity(), 0.5f}, {0, 0}, {20, 10}, 0, kRed, kRed);
  EXPECT_NEAR(areasOf(tess.mesh(), 128).core, 19 * 9, 0.01);
  // Half a pixel thick: drawn faint over the feather's width, not a bold line.
  tess.roundedRect(Pen{Affine2::identity(), 1}, {0, 0}, {20, 0.5f}, 0, kRed, kRed);
  std::uint8_t strongest = 0;
  for (const MeshVertex& v : tess.mesh().vertices) strongest = std::max(strongest, v.color.a);
  EXPECT_GT(strongest, 255 / 2);
  EXPECT_LT(strongest, 255 * 3 / 4);
}

TEST(TessellatorTest, CornerRadiusIsHeldToHalfTheShortSide) {
  Tessellator tess;
  // A pill 40 x 10 asked for corners of 1000.
  tess.roundedRect(Pen{}, {0, 0}, {40, 10}, 1000, kRed, kRed);
  ASSERT_FALSE(tess.mesh().empty());
  // The fringe lies half a pixel out from the chords, a little more at their corners.
  for (const MeshVertex& v : tess.mesh().vertices) {
    EXPECT_LE(std::abs(v.position.x), 20.55f);
    EXPECT_LE(std::abs(v.position.y), 5.55f);
  }
  const float stadium = 30 * 10 + kPi * 5 * 5;
  const float inner = 30 * 9 + kPi * 4.5f * 4.5f;
  const Areas areas = areasOf(tess.mesh());
  EXPECT_NEAR(areas.core, inner, inner * 0.02);
  EXPECT_GT(areas.total, stadium);
  EXPECT_LT(areas.total, stadium + 0.5f * (60 + 2 * kPi * 5) + 2);
}

TEST(TessellatorTest, GradientRunsFromTheTopColourToTheBottomOne) {
  Tessellator tess;
  // y up: the top edge is at +10.
  tess.roundedRect(Pen{}, {0, 0}, {40, 20}, 4, kRed, kBlue);
  bool sawTop = false, sawBottom = false;
  for (const MeshVertex& v : tess.mesh().vertices) {
    if (v.position.y > 9.4f) {
      sawTop = true;
      EXPECT_GT(v.color.r, 240) << v.position.y;
    }
    if (v.position.y < -9.4f) {
      sawBottom = true;
      EXPECT_GT(v.color.b, 240) << v.position.y;
    }
    if (std::abs(v.position.y) < 0.5f) {
      EXPECT_NEAR(v.color.r, v.color.b, 16);
    }
  }
  EXPECT_TRUE(sawTop);
  EXPECT_TRUE(sawBottom);
}

TEST(TessellatorTest, ShapesWithNothingToShowLeaveAnEmptyMesh) {
  Tessellator tess;
  const auto emptyAfter = [&tess](const char* what, auto build) {
    tess.ellipse(Pen{}, {0, 0}, {10, 10}, kRed);  // something left from before
    build();
    EXPECT_TRUE(tess.mesh().empty()) << what;
  };
  emptyAfter("zero-size rect", [&] { tess.roundedRect(Pen{}, {0, 0}, {0, 0}, 0, kRed, kRed); });
  emptyAfter("flat rect", [&] { tess.roundedRect(Pen{}, {0, 0}, {10, 0}, 0, kRed, kRed); });
  emptyAfter("zero-scale map", [&] {
    tess.roundedRect(Pen{Affine2::scaling({0, 0})}, {0, 0}, {10, 10}, 2, kRed, kRed);
  });
  const Vec2 inLine[] = {{0, 0}, {5, 5}, {10, 10}};
  emptyAfter("points in a line", [&] { tess.convexPolygon(Pen{}, inLine, kRed); });
  const Vec2 two[] = {{0, 0}, {5, 5}, {5, 5}, {0, 0}};
  emptyAfter("two points repeated", [&] { tess.convexPolygon(Pen{}, two, kRed); });
  emptyAfter("no sweep", [&] { tess.arc(Pen{}, {0, 0}, 5, 10, 30, 30, kRed); });
  emptyAfter("no radius", [&] { tess.arc(Pen{}, {0, 0}, 0, 0, 0, 90, kRed); });
  emptyAfter("line of no length", [&] { tess.line(Pen{}, {3, 3}, {3, 3}, 2, kRed); });
  emptyAfter("line of no width", [&] { tess.line(Pen{}, {0, 0}, {9, 0}, 0, kRed); });
  emptyAfter("ring of no width", [&] { tess.ring(Pen{}, {0, 0}, 10, 0, kRed); });
}

TEST(TessellatorTest, RepeatedPointsDoNotBreakTheFringe) {
  Tessellator tess;
  const Vec2 square[] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}, {0, 0}};
  tess.convexPolygon(Pen{}, square, kRed);
  const Areas areas = areasOf(tess.mesh());
  EXPECT_NEAR(areas.core, 9 * 9, 0.01);
  EXPECT_NEAR(areas.total, 11 * 11, 0.01);
  for (const MeshVertex& v : tess.mesh().vertices) {
    EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
  }
}

TEST(TessellatorTest, NeedleTipFeatherIsCapped) {
  Tessellator tess;
  // A long thin needle: an uncapped miter at its tip would reach far past it.
  const Vec2 needle[] = {{0, -2}, {100, 0}, {0, 2}};
  tess.convexPolygon(Pen{}, needle, kRed);
  for (const MeshVertex& v : tess.mesh().vertices) EXPECT_LE(v.position.x, 100 + kMaxMiterLength);
}

// Bands: every vertex lies between the radii, widened by the feather.
TEST(TessellatorTest, ArcsAndRingsStayBetweenTheirRadii) {
  struct Case {
    const char* name;
    float inner, outer, from, to;
  };
  const Case cases[] = {
      {"band", 20, 30, 10, 170},
      {"reversed angles", 20, 30, 170, 10},
      {"pie slice", 0, 30, 0, 90},
      {"full ring", 20, 30, 0, 360},
      {"radii swapped", 30, 20, 0, 45},
  };
  Tessellator tess;
  const Vec2 centre{100, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tess.arc(Pen{Affine2::translation(centre)}, {0, 0}, c.inner, c.outer, c.from, c.to, kRed);
    ASSERT_FALSE(tess.mesh().empty());
    const float lo = std::min(c.inner, c.outer), hi = std::max(c.inner, c.outer);
    for (const MeshVertex& v : tess.mesh().vertices) {
      const float r = distance(v.position, centre);
      EXPECT_GE(r, std::max(0.0f, lo - 0.5f) - 1e-3f);
      EXPECT_LE(r, hi + 0.55f);
    }
    // No sliver triangles: software rasterisers mishandle them.
    for (std::size_t t = 0; t < tess.mesh().indices.size(); t += 3) {
      const auto& vs = tess.mesh().vertices;
      const auto& is = tess.mesh().indices;
      EXPECT_GT(twiceArea(vs[is[t]].position, vs[is[t + 1]].position, vs[is[t + 2]].position), 1e-4f);
    }
    // The band and a half-pixel fringe along its outline; chords cut a
    // quarter pixel at most off the curves.
    const float sweep = std::min(std::abs(c.to - c.from), 360.0f) * kPi / 180;
    const bool full = sweep >= 2 * kPi;
    const float band = sweep / 2 * (hi * hi - lo * lo);
    const float outline = sweep * (hi + lo) + (full ? 0 : 2 * (hi - lo));
    EXPECT_NEAR(areasOf(tess.mesh()).total, band + outline / 2, band * 0.04f);
  }
}

TEST(TessellatorTest, FullTurnPieIsTheCircle) {
  Tessellator tess;
  tess.ellipse(Pen{}, {0, 0}, {12, 12}, kRed);
  const Mesh circle = tess.mesh();
  tess.arc(Pen{}, {0, 0}, 0, 12, 0, 360, kRed);
  ASSERT_EQ(tess.mesh().vertices.size(), circle.vertices.size());
  EXPECT_EQ(tess.mesh().indices, circle.indices);
  EXPECT_NEAR(areasOf(circle).core, kPi * 11.5f * 11.5f, kPi * 11.5f * 11.5f * 0.03f);
}

TEST(TessellatorTest, RingCoreIsTheBandBetweenItsEdges) {
  Tessellator tess;
  // Radius 20, width 6: from 17 to 23, the core half a pixel in from each.
  tess.ring(Pen{}, {0, 0}, 20, 6, kRed);
  const Areas areas = areasOf(tess.mesh());
  const float core = kPi * (22.5f * 22.5f - 17.5f * 17.5f);
  const float total = kPi * (23.5f * 23.5f - 16.5f * 16.5f);
  EXPECT_NEAR(areas.core, core, core * 0.03f);
  EXPECT_NEAR(areas.total, total, total * 0.03f);
}

// A star is one shape: its core a fan from the centre (a fan from a tip
// would spill over the notches), soft only along its outline, so no seam
// of two soft edges runs through it.
TEST(TessellatorTest, AStarIsOneShapeSoftOnlyAlongItsOutline) {
  constexpr int kPoints = 4;
  constexpr float kOuter = 40, kInner = 12;
  std::vector<Vec2> outline;
  for (int i = 0; i < 2 * kPoints; ++i) {
    const float a = kPi * static_cast<float>(i) / kPoints;
    const float r = i % 2 == 0 ? kOuter : kInner;
    outline.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  float area = 0, perimeter = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    area += (p.x * q.y - p.y * q.x) / 2;
    perimeter += distance(p, q);
  }
  Tessellator tess;
  tess.starPolygon(Pen{Affine2::translation({100, 100})}, {0, 0}, outline, kRed);
  const Areas areas = areasOf(tess.mesh());
  // The core shrinks by half a pixel along the outline and the fringe adds
  // half a pixel beyond it (the sharp tips' miters are capped: a little less).
  EXPECT_NEAR(areas.core, area - perimeter / 2, 0.05f * area);
  EXPECT_NEAR(areas.total, area + perimeter / 2, 0.05f * area);
}

TEST(TessellatorTest, LineEndsFadeAlongTheLine) {
  Tessellator tess;
  // 10 long, 4 wide: the core loses half a pixel at every edge and end, the
  // fringe adds half a pixel beyond them.
  tess.line(Pen{Affine2::rotation(45)}, {0, 0}, {10, 0}, 4, kRed);
  const Areas areas = areasOf(tess.mesh());
  EXPECT_NEAR(areas.core, 9 * 3, 0.05);
  EXPECT_NEAR(areas.total, 11 * 5, 0.05);
  const Affine2 back = Affine2::rotation(-45);
  for (const MeshVertex& v : tess.mesh().vertices) {
    const Vec2 p = back.apply(v.position);
    EXPECT_GE(p.x, -0.5f - 1e-3f);
    EXPECT_LE(p.x, 10.5f + 1e-3f);
    if (p.x < 0 || p.x > 10) {
      EXPECT_EQ(v.color.a, 0) << p.x;
    }
  }
}

}  // namespace
}  // namespace eng
