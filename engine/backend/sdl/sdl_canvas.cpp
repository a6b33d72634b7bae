#include "engine/backend/sdl/sdl_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/backend/sdl/font_cache.h"

namespace eng::sdl {

namespace {

// How far a chord may stray from the true curve, in pixels; below a quarter
// pixel the feather ring hides the facets.
constexpr float kCurveTolerancePixels = 0.25f;
constexpr int kMinCircleSegments = 8;
constexpr int kMaxCircleSegments = 512;
// Miters at sharp corners are capped so a needle tip's feather stays short.
constexpr float kMaxMiterLength = 3.0f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
// Room around a layer for the feather of shapes on its edge and for the
// sub-pixel shift that puts its texture on whole screen pixels.
constexpr int kLayerMarginPixels = 2;

float dot(Vec2 p, Vec2 q) { return p.x * q.x + p.y * q.y; }
float cross(Vec2 p, Vec2 q) { return p.x * q.y - p.y * q.x; }
// Pixel-sized vectors: no overflow to guard against, and this runs for every vertex.
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }
Vec2 normalized(Vec2 v) {
  const float len = length(v);
  return len > 0 ? v * (1 / len) : Vec2{};
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Share of a shape's area a pixel row actually covers when the shape is
// thinner than the one-pixel feather: keeps hairlines from looking bold.
float coverageForThickness(float pixels) {
  return pixels >= 1 ? 1.0f : 2 * pixels / (pixels + 1);
}

SDL_Color vertexColor(Color c, float alphaScale) {
  const float a = std::round(static_cast<float>(c.a) * clamp01(alphaScale));
  return {c.r, c.g, c.b, static_cast<Uint8>(a)};
}

Color mix(Color from, Color to, float t) {
  const auto lerp = [t](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
  };
  return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

SDL_Vertex vertex(Vec2 p, SDL_Color color, Vec2 uv = {}) {
  return SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{uv.x, uv.y}};
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontCache& fonts, const Affine2& worldToPixels)
    : renderer_(renderer), fonts_(fonts), base_(worldToPixels), layers_(renderer) {
  state_.transform = base_;
}

SdlCanvas::~SdlCanvas() { flush(); }

bool SdlCanvas::ok() const { return renderer_ != nullptr && fonts_.ok(); }

std::string SdlCanvas::error() const {
  if (!renderer_) return "SdlCanvas: no renderer";
  if (!fonts_.ok()) return "SdlCanvas: text disabled: " + fonts_.error();
  return {};
}

void SdlCanvas::beginObject(const Affine2& objectToWorld, float opacity) {
  flush();
  const float alpha = clamp01(opacity);
  state_ = State{base_ * objectToWorld, alpha, alpha, std::nullopt};
  saved_.clear();
  clips_.clear();
  clipKnown_ = false;  // someone else may have set the renderer's clip since
}

// --- state -----------------------------------------------------------------

void SdlCanvas::push() {
  saved_.push_back(Saved{state_, clips_.size()});
  state_.parentOpacity = state_.opacity;
}

void SdlCanvas::pop() {
  if (saved_.empty()) return;
  const Saved& saved = saved_.back();
  clips_.resize(std::min(clips_.size(), saved.clipDepth));
  state_ = saved.state;
  saved_.pop_back();
  // Back at the outermost level a picture may be done: whoever reads the
  // target next must find it drawn.
  if (saved_.empty()) flush();
}

void SdlCanvas::translate(Vec2 by) { state_.transform = state_.transform.translated(by); }
void SdlCanvas::rotate(float degreesCounterClockwise) {
  state_.transform = state_.transform.rotated(degreesCounterClockwise);
}
void SdlCanvas::scale(Vec2 by) { state_.transform = state_.transform.scaled(by); }
void SdlCanvas::setOpacity(float alpha01) {
  state_.opacity = state_.parentOpacity * clamp01(alpha01);
}

void SdlCanvas::pushClip(Vec2 center, Vec2 size) {
  const Vec2 half{std::abs(size.x) / 2, std::abs(size.y) / 2};
  const Affine2& m = state_.transform;
  const Vec2 corners[] = {m.apply(center + Vec2{-half.x, -half.y}),
                          m.apply(center + Vec2{half.x, -half.y}),
                          m.apply(center + Vec2{half.x, half.y}),
                          m.apply(center + Vec2{-half.x, half.y})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2 p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  PixelRect rect{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
                 static_cast<int>(std::lround(maxX)), static_cast<int>(std::lround(maxY))};
  if (state_.clip) {
    rect.x0 = std::max(rect.x0, state_.clip->x0);
    rect.y0 = std::max(rect.y0, state_.clip->y0);
    rect.x1 = std::min(rect.x1, state_.clip->x1);
    rect.y1 = std::min(rect.y1, state_.clip->y1);
  }
  clips_.push_back(state_.clip);
  state_.clip = rect;
}

void SdlCanvas::popClip() {
  // Clips pushed before the last push() belong to the saved state.
  const std::size_t floor = saved_.empty() ? 0 : saved_.back().clipDepth;
  if (clips_.size() <= floor) return;
  state_.clip = clips_.back();
  clips_.pop_back();
}

void SdlCanvas::applyClip(const std::optional<PixelRect>& clip) {
  if (clipKnown_ && appliedClip_ == clip) return;
  if (clip) {
    const SDL_Rect rect{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
    SDL_RenderSetClipRect(renderer_, &rect);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  appliedClip_ = clip;
  clipKnown_ = true;
}

// --- shapes ----------------------------------------------------------------

int SdlCanvas::segmentsFor(float radius, float sweepDegrees) const {
  const Affine2& m = state_.transform;
  const float pixels = std::abs(radius) * std::max(m.scaleX(), m.scaleY());
  int full = kMinCircleSegments;
  if (pixels > kCurveTolerancePixels) {
    const float step = 2 * std::acos(1 - kCurveTolerancePixels / pixels);
    full = static_cast<int>(std::ceil(2 * std::numbers::pi_v<float> / step));
  }
  full = std::clamp(full, kMinCircleSegments, kMaxCircleSegments);
  const float share = std::min(std::abs(sweepDegrees), 360.0f) / 360.0f;
  return std::max(1, static_cast<int>(std::ceil(static_cast<float>(full) * share)));
}

void SdlCanvas::fillRect(Vec2 center, Vec2 size, Color color) {
  fillRoundedShape(center, size, 0, color, color);
}

void SdlCanvas::fillRoundedRect(Vec2 center, Vec2 size, float radius, Color color) {
  fillRoundedShape(center, size, radius, color, color);
}

void SdlCanvas::fillGradientRect(Vec2 center, Vec2 size, float radius, Color top,
                                 Color bottom) {
  fillRoundedShape(center, size, radius, top, bottom);
}

void SdlCanvas::fillRoundedShape(Vec2 center, Vec2 size, float radius, Color top,
                                 Color bottom) {
  const Vec2 half{std::abs(size.x) / 2, std::abs(size.y) / 2};
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  const int perCorner = r > 0 ? std::max(2, segmentsFor(r, 90)) : 0;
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
      points_.push_back(state_.transform.apply(center + local));
      if (gradient) {
        const float t = half.y > 0 ? (half.y - local.y) / (2 * half.y) : 0;
        colors_.push_back(mix(top, bottom, clamp01(t)));
      }
      if (r == 0) break;
    }
  }
  if (!gradient) colors_.push_back(top);
  drawConvex();
}

void SdlCanvas::fillCircle(Vec2 center, float radius, Color color) {
  fillEllipsePoints(center, {radius, radius}, color);
}

void SdlCanvas::fillEllipse(Vec2 center, Vec2 radii, Color color) {
  fillEllipsePoints(center, radii, color);
}

void SdlCanvas::fillEllipsePoints(Vec2 center, Vec2 radii, Color color) {
  const int segments = segmentsFor(std::max(std::abs(radii.x), std::abs(radii.y)), 360);
  points_.clear();
  for (int i = 0; i < segments; ++i) {
    const float angle =
        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    points_.push_back(state_.transform.apply(
        center + Vec2{std::cos(angle) * radii.x, std::sin(angle) * radii.y}));
  }
  colors_.assign(1, color);
  drawConvex();
}

void SdlCanvas::fillPolygon(std::span<const Vec2> convexPoints, Color color) {
  points_.clear();
  for (const Vec2 p : convexPoints) points_.push_back(state_.transform.apply(p));
  colors_.assign(1, color);
  drawConvex();
}

void SdlCanvas::fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
  const Vec2 corners[] = {a, b, c};
  fillPolygon(corners, color);
}

void SdlCanvas::addArcStations(Vec2 center, float innerRadius, float outerRadius,
                               float fromDegrees, float sweepDegrees, int segments) {
  stations_.clear();
  const Affine2& m = state_.transform;
  for (int i = 0; i <= segments; ++i) {
    const float angle =
        (fromDegrees + sweepDegrees * static_cast<float>(i) / static_cast<float>(segments)) *
        kDegreesToRadians;
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    stations_.push_back({m.apply(center + dir * innerRadius), m.apply(center + dir * outerRadius)});
  }
}

void SdlCanvas::fillArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                        float toDegrees, Color color) {
  const float inner = std::max(0.0f, std::min(innerRadius, outerRadius));
  const float outer = std::max(innerRadius, outerRadius);
  if (outer <= 0) return;
  float from = std::min(fromDegrees, toDegrees);
  const float sweep = std::abs(toDegrees - fromDegrees);
  if (sweep <= 0) return;
  const bool full = sweep >= 360;
  if (full && inner == 0) return fillCircle(center, outer, color);
  if (full) from = 0;
  const int segments = segmentsFor(outer, full ? 360 : sweep);
  addArcStations(center, inner, outer, from, full ? 360 : sweep, segments);
  if (full) stations_.pop_back();  // the last cross-section is the first again
  // A sector's inner side is its centre point: nothing there to soften.
  const bool featherInner = inner * state_.transform.scaleX() > 0.5f ||
                            inner * state_.transform.scaleY() > 0.5f;
  drawBand(color, full, featherInner);
}

void SdlCanvas::strokeLine(Vec2 from, Vec2 to, float width, Color color) {
  const Vec2 along = to - from;
  if (length(along) == 0 || width <= 0) return;
  const Vec2 side = perpendicular(normalized(along)) * (width / 2);
  const Affine2& m = state_.transform;
  stations_.clear();
  stations_.push_back({m.apply(from - side), m.apply(from + side)});
  stations_.push_back({m.apply(to - side), m.apply(to + side)});
  drawBand(color, false, true);
}

void SdlCanvas::strokeCircle(Vec2 center, float radius, float width, Color color) {
  if (width <= 0 || radius <= 0) return;
  const float inner = std::max(0.0f, radius - width / 2);
  const float outer = radius + width / 2;
  addArcStations(center, inner, outer, 0, 360, segmentsFor(outer, 360));
  stations_.pop_back();
  drawBand(color, true, inner > 0);
}

// --- geometry --------------------------------------------------------------

void SdlCanvas::drawConvex() {
  // Drop repeated points (a pill's straight sides have none) so every edge
  // has a direction.
  const bool perPoint = colors_.size() == points_.size() && colors_.size() > 1;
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
  const float outwardSign = twiceArea > 0 ? 1.0f : -1.0f;
  const float thickness = std::abs(twiceArea) / perimeter;  // the inradius for round shapes
  const float inset = std::min(0.5f, thickness / 2);
  const float alphaScale = state_.opacity * coverageForThickness(thickness);

  const auto outward = [&](Vec2 from, Vec2 to) {
    const Vec2 e = normalized(to - from);
    return Vec2{e.y, -e.x} * outwardSign;
  };
  vertices_.resize(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = points_[i];
    const Vec2 n0 = outward(points_[(i + n - 1) % n], p);
    const Vec2 n1 = outward(p, points_[(i + 1) % n]);
    // The miter: the offset that moves both adjacent edges by one pixel.
    Vec2 miter = (n0 + n1) * (1 / std::max(1 + dot(n0, n1), 1e-3f));
    if (const float len = length(miter); len > kMaxMiterLength) {
      miter = miter * (kMaxMiterLength / len);
    }
    const Color c = perPoint ? colors_[i] : colors_.front();
    vertices_[i] = vertex(p - miter * inset, vertexColor(c, alphaScale));
    vertices_[n + i] = vertex(p + miter * 0.5f, vertexColor(c, 0));
  }
  indices_.clear();
  const int count = static_cast<int>(n);
  for (int i = 1; i + 1 < count; ++i) indices_.insert(indices_.end(), {0, i, i + 1});
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    indices_.insert(indices_.end(), {i, j, count + j, i, count + j, count + i});
  }
  submit(nullptr);
}

void SdlCanvas::drawBand(Color color, bool closed, bool featherInner) {
  const std::size_t count = stations_.size();
  if (count < 2) return;
  vertices_.clear();
  indices_.clear();
  const auto mid = [this](std::size_t k) {
    return (stations_[k].inner + stations_[k].outer) * 0.5f;
  };
  // Each row is one cross-section: inner fade, inner core, outer core, outer fade.
  const auto addRow = [this](Vec2 innerFade, Vec2 innerCore, Vec2 outerCore, Vec2 outerFade,
                             SDL_Color core) {
    SDL_Color faded = core;
    faded.a = 0;
    vertices_.push_back(vertex(innerFade, faded));
    vertices_.push_back(vertex(innerCore, core));
    vertices_.push_back(vertex(outerCore, core));
    vertices_.push_back(vertex(outerFade, faded));
  };
  // An open band's ends fade too: the end row is pulled in by up to half a
  // pixel and a clear row sits half a pixel beyond it, along the band.
  struct Cap {
    Vec2 along;  // unit, pointing out of the band
    float inset = 0;
  };
  const auto capAt = [&](std::size_t end, std::size_t next) {
    const Vec2 across = stations_[end].outer - stations_[end].inner;
    const Vec2 away = mid(end) - mid(next);
    Vec2 along = length(across) > 0 ? normalized(perpendicular(across)) : normalized(away);
    if (dot(along, away) < 0) along = along * -1;
    return Cap{along, std::min(0.5f, length(away) / 2)};
  };
  const Cap startCap = closed ? Cap{} : capAt(0, 1);
  const Cap endCap = closed ? Cap{} : capAt(count - 1, count - 2);

  for (std::size_t k = 0; k < count; ++k) {
    const Vec2 inner = stations_[k].inner, outer = stations_[k].outer;
    const Vec2 across = outer - inner;
    const float thickness = length(across);
    const Vec2 u = normalized(across);
    Vec2 innerFade, innerCore, outerCore, outerFade;
    float coverage = 1;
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
      innerFade = innerCore = inner;
      outerCore = outer - u * std::min(0.5f, thickness);
      outerFade = outer + u * 0.5f;
    }
    const SDL_Color core = vertexColor(color, state_.opacity * coverage);
    SDL_Color clear = core;
    clear.a = 0;
    const auto addShiftedRow = [&](Vec2 shift, SDL_Color rowColor) {
      addRow(innerFade + shift, innerCore + shift, outerCore + shift, outerFade + shift,
             rowColor);
    };
    const bool first = k == 0 && !closed, last = k + 1 == count && !closed;
    if (first) addShiftedRow(startCap.along * 0.5f, clear);
    Vec2 shift{};
    if (first) shift = startCap.along * -startCap.inset;
    if (last) shift = endCap.along * -endCap.inset;
    addShiftedRow(shift, core);
    if (last) addShiftedRow(endCap.along * 0.5f, clear);
  }

  const int rows = static_cast<int>(vertices_.size() / 4);
  // Sector rows meet at the centre, so some halves of their quads are
  // slivers of no area; SDL's software rasteriser mishandles those.
  const auto triangle = [this](int a, int b, int c) {
    const Vec2 pa{vertices_[a].position.x, vertices_[a].position.y};
    const Vec2 pb{vertices_[b].position.x, vertices_[b].position.y};
    const Vec2 pc{vertices_[c].position.x, vertices_[c].position.y};
    if (std::abs(cross(pb - pa, pc - pa)) > 1e-4f) indices_.insert(indices_.end(), {a, b, c});
  };
  const auto quad = [&](int a, int b, int c, int d) {
    triangle(a, b, c);
    triangle(a, c, d);
  };
  const auto joinRows = [&](int r0, int r1) {
    const int a = 4 * r0, b = 4 * r1;
    if (featherInner) quad(a, a + 1, b + 1, b);
    quad(a + 1, a + 2, b + 2, b + 1);
    quad(a + 2, a + 3, b + 3, b + 2);
  };
  for (int r = 0; r + 1 < rows; ++r) joinRows(r, r + 1);
  if (closed) joinRows(rows - 1, 0);
  submit(nullptr);
}

void SdlCanvas::submit(SDL_Texture* texture) {
  if (renderer_ && !clippedAway() && !indices_.empty()) {
    if (texture != nullptr) {
      flush();
      draw(texture, vertices_, indices_, state_.clip);
    } else {
      // Shapes go out together until the clip changes, a texture is drawn
      // or the picture ends: a software rasteriser pays for every call.
      if (!batchIndices_.empty() && batchClip_ != state_.clip) flush();
      batchClip_ = state_.clip;
      const int offset = static_cast<int>(batchVertices_.size());
      batchVertices_.insert(batchVertices_.end(), vertices_.begin(), vertices_.end());
      for (const int i : indices_) batchIndices_.push_back(i + offset);
      if (saved_.empty()) flush();
    }
  }
  vertices_.clear();
  indices_.clear();
}

void SdlCanvas::flush() {
  if (batchIndices_.empty()) return;
  draw(nullptr, batchVertices_, batchIndices_, batchClip_);
  batchVertices_.clear();
  batchIndices_.clear();
}

void SdlCanvas::draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices, const std::optional<PixelRect>& clip) {
  applyClip(clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
  ++drawStats_.calls;
  drawStats_.triangles += indices.size() / 3;
}

// --- text ------------------------------------------------------------------

void SdlCanvas::text(std::string_view utf8, Vec2 at, const TextStyle& style) {
  if (utf8.empty() || style.size <= 0 || !fonts_.ok() || clippedAway()) return;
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
      drawTextImage(*outline, topLeft + Vec2{-grow, grow}, unitsPerPixel, style.outline);
    }
    fill = fonts_.render(utf8, pixelSize);  // the outline may have been the newest entry
    if (!fill) return;
  }
  drawTextImage(*fill, topLeft, unitsPerPixel, style.color);
}

void SdlCanvas::drawTextImage(const TextImage& image, Vec2 topLeft, float unitsPerPixel,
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
  const SDL_Color tint = vertexColor(color, state_.opacity);
  vertices_.assign({vertex(corners[0], tint, {0, 0}), vertex(corners[1], tint, {1, 0}),
                    vertex(corners[2], tint, {1, 1}), vertex(corners[3], tint, {0, 1})});
  indices_.assign({0, 1, 2, 0, 2, 3});
  submit(image.texture);
}

float SdlCanvas::textWidth(std::string_view utf8, float size) {
  if (fonts_.ok()) return size * fonts_.widthOverHeight(utf8);
  // Without the font keep layouts sensible: an average glyph per code point.
  const auto codePoints = std::count_if(utf8.begin(), utf8.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  });
  return size * 0.6f * static_cast<float>(codePoints);
}

// --- cached layers ---------------------------------------------------------

void SdlCanvas::cachedLayer(std::string_view key, Vec2 size,
                            const std::function<void(Canvas&)>& paint) {
  keptLayer(key, size, paint, false);
}

void SdlCanvas::cachedSprite(std::string_view key, Vec2 size,
                             const std::function<void(Canvas&)>& paint) {
  keptLayer(key, size, paint, true);
}

void SdlCanvas::keptLayer(std::string_view key, Vec2 size, const std::function<void(Canvas&)>& paint,
                          bool sprite) {
  if (!paint || clippedAway()) return;
  // A layer under partial opacity would fade as one sheet, not shape by
  // shape as painting does; layers inside layers are simply part of the outer one.
  if (!layerCaching_ || inLayer_ || key.empty() || state_.opacity < 1 || !layers_.supported()) {
    paint(*this);
    return;
  }
  const Affine2& m = state_.transform;
  const bool upright = m.b == 0 && m.c == 0;
  // Upright layers are rendered in the map they are shown in; turned ones
  // unturned at the same scale, and turned as a whole when shown.
  const float flip = m.determinant() < 0 ? -1.0f : 1.0f;
  const Affine2 linear = upright ? Affine2{m.a, 0, 0, m.d, 0, 0}
                                 : Affine2{m.scaleX(), 0, 0, flip * m.scaleY(), 0, 0};
  const float pixelsWide = std::abs(linear.a * size.x);
  const float pixelsHigh = std::abs(linear.d * size.y);
  if (!(pixelsWide >= 1 && pixelsHigh >= 1) || !std::isfinite(pixelsWide * pixelsHigh)) {
    paint(*this);
    return;
  }
  LayerShape shape{static_cast<int>(std::ceil(pixelsWide)) + 2 * kLayerMarginPixels,
                   static_cast<int>(std::ceil(pixelsHigh)) + 2 * kLayerMarginPixels, linear.a,
                   linear.d};
  if (upright) {
    // Where the texture's corner falls within a pixel. Rendered for that
    // place, the texture is shown texel for pixel, as sharp as painting.
    const Vec2 corner = m.apply({0, 0}) - Vec2{static_cast<float>(shape.width) / 2,
                                              static_cast<float>(shape.height) / 2};
    const auto steps = [](float v) {
      const float fraction = v - std::floor(v);
      return static_cast<int>(std::lround(fraction * LayerShape::kPhaseSteps)) % LayerShape::kPhaseSteps;
    };
    shape.phaseX = sprite ? -1 : steps(corner.x);
    shape.phaseY = sprite ? -1 : steps(corner.y);
    shape.exactPhase = {corner.x - std::floor(corner.x), corner.y - std::floor(corner.y)};
  }
  const LayerCache::Lookup found = layers_.lookup(key, size, shape);
  if (found.verdict == LayerCache::Verdict::Paint) {
    paint(*this);
    return;
  }
  if (found.verdict == LayerCache::Verdict::Render && !renderLayer(*found.layer, size, linear, paint)) {
    layers_.discard(*found.layer);
    paint(*this);
    return;
  }
  drawLayer(*found.layer);
}

bool SdlCanvas::renderLayer(LayerCache::Layer& layer, Vec2 size, const Affine2& linear,
                            const std::function<void(Canvas&)>& paint) {
  const bool upright = state_.transform.b == 0 && state_.transform.c == 0;
  const Vec2 centre = Vec2{static_cast<float>(layer.shape.width) / 2,
                           static_cast<float>(layer.shape.height) / 2} +
                      layer.shape.exactPhase;
  layer.unitsToTexture = Affine2::translation(centre) * linear;

  flush();
  SDL_Texture* const screen = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, layer.texture) != 0) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);

  // The layer starts from a clean state in texture pixels; the caller's
  // state (its clip included) applies when the texture is shown.
  State outer = state_;
  std::vector<Saved> outerSaved;
  std::vector<std::optional<PixelRect>> outerClips;
  outerSaved.swap(saved_);
  outerClips.swap(clips_);
  state_ = State{layer.unitsToTexture, 1, 1, std::nullopt};
  clipKnown_ = false;
  inLayer_ = true;
  paint(*this);
  flush();
  inLayer_ = false;
  state_ = outer;
  saved_.swap(outerSaved);
  clips_.swap(outerClips);
  layer.opaque = upright ? opaqueBox(size, layer.unitsToTexture) : LayerCache::PixelBox{};

  const bool back = SDL_SetRenderTarget(renderer_, screen) == 0;
  clipKnown_ = false;  // each target keeps its own clip
  return back;
}

// The whole pixels inside the layer's rectangle, if every one of them came
// out opaque. Read back once per rendering, so a full-screen scene can be
// shown without blending every frame.
LayerCache::PixelBox SdlCanvas::opaqueBox(Vec2 size, const Affine2& unitsToTexture) {
  const Vec2 a = unitsToTexture.apply(size * -0.5f), b = unitsToTexture.apply(size * 0.5f);
  LayerCache::PixelBox box{static_cast<int>(std::ceil(std::min(a.x, b.x))),
                           static_cast<int>(std::ceil(std::min(a.y, b.y))),
                           static_cast<int>(std::floor(std::max(a.x, b.x))),
                           static_cast<int>(std::floor(std::max(a.y, b.y)))};
  if (box.empty()) return {};
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  readBack_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const SDL_Rect rect{box.x0, box.y0, w, h};
  if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), w * 4) != 0)
    return {};
  for (const std::uint32_t pixel : readBack_) {
    if ((pixel >> 24) != 0xFF) return {};
  }
  return box;
}

void SdlCanvas::drawLayer(const LayerCache::Layer& layer) {
  const Affine2 toScreen = state_.transform * layer.unitsToTexture.inverse();
  const float w = static_cast<float>(layer.shape.width);
  const float h = static_cast<float>(layer.shape.height);
  Vec2 corners[] = {toScreen.apply({0, 0}), toScreen.apply({w, 0}), toScreen.apply({w, h}),
                    toScreen.apply({0, h})};
  // Layers are kept by their phase to a 64th of a pixel: closer than that
  // to the grid they were rendered on is on it.
  const auto whole = [](float v) { return std::abs(v - std::round(v)) < 0.02f; };
  const auto unit = [](float v) { return std::abs(v - 1) < 1e-4f; };
  const bool texelForPixel = unit(toScreen.a) && unit(toScreen.d) && std::abs(toScreen.b) < 1e-4f &&
                             std::abs(toScreen.c) < 1e-4f && whole(corners[0].x) &&
                             whole(corners[0].y);
  if (texelForPixel) {
    const Vec2 snap{std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y};
    for (Vec2& p : corners) p = p + snap;
  }
  SDL_SetTextureScaleMode(layer.texture, texelForPixel ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // Premultiplied texels: opacity scales colour and alpha alike.
  const auto level = static_cast<Uint8>(std::lround(255 * clamp01(state_.opacity)));
  const SDL_Color tint{level, level, level, level};
  const auto addQuad = [&](float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    const int first = static_cast<int>(vertices_.size());
    const Vec2 origin = corners[0];
    for (const Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
      vertices_.push_back(vertex(origin + p, tint, {p.x / w, p.y / h}));
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  if (texelForPixel && !layer.opaque.empty() && level == 255) {
    // The opaque inside replaces what is under it; only the rim blends.
    const LayerCache::PixelBox& o = layer.opaque;
    const auto x0 = static_cast<float>(o.x0), y0 = static_cast<float>(o.y0);
    const auto x1 = static_cast<float>(o.x1), y1 = static_cast<float>(o.y1);
    vertices_.clear();
    indices_.clear();
    addQuad(x0, y0, x1, y1);
    LayerCache::setBlending(layer.texture, false);
    submit(layer.texture);
    addQuad(0, 0, w, y0);
    addQuad(0, y1, w, h);
    addQuad(0, y0, x0, y1);
    addQuad(x1, y0, w, y1);
    LayerCache::setBlending(layer.texture, true);
    submit(layer.texture);
    return;
  }
  vertices_.assign({vertex(corners[0], tint, {0, 0}), vertex(corners[1], tint, {1, 0}),
                    vertex(corners[2], tint, {1, 1}), vertex(corners[3], tint, {0, 1})});
  indices_.assign({0, 1, 2, 0, 2, 3});
  submit(layer.texture);
}

}  // namespace eng::sdl
