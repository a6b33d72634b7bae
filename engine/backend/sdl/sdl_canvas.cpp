/*
 * Turns Canvas calls into coloured or textured triangles in target pixels and decides when they
 * reach SDL. A shape method has the tessellator build one mesh under the current map and opacity,
 * then submit() numbers it, lists it during a survey and batches it; textured meshes bypass the
 * batch after flushing it, so painting order holds. draw() then either sends the triangles at once
 * or holds them until their rectangles are known. Map, opacity and clip live in one state that
 * push() and pop() save and restore. Changing the survey or the damage flushes first, because the
 * batch belongs to the earlier mode.
 */
#include "engine/backend/sdl/sdl_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/look_hash.h"
#include "engine/core/bit_cast.h"

namespace eng::sdl {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

SDL_Vertex sdlVertex(const MeshVertex& v) {
  return SDL_Vertex{SDL_FPoint{v.position.x, v.position.y},
                    SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                    SDL_FPoint{v.uv.x, v.uv.y}};
}

// The pixels a triangle list (of MeshVertex or SDL_Vertex) may touch: its box, widened by a pixel for
// the rasteriser's rounding and for filtered texels at its edge.
template <class Points>
bool boundsOf(const Points& points, int& x0, int& y0, int& x1, int& y1) {
  if (points.empty()) return false;
  float minX = points.front().position.x, maxX = minX, minY = points.front().position.y, maxY = minY;
  for (const auto& v : points) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
  }
  // An infinite extent gives no usable box; survey() then lists nothing and draw() holds nothing.
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return false;
  // The clamp must come before the casts: converting a float beyond int's range is undefined. It
  // also leaves room for the extra pixel. For example, 10.2 to 19.5 becomes x0 = 9 and x1 = 21.
  constexpr float kLimit = 1 << 24;  // far outside any target
  x0 = static_cast<int>(std::floor(std::clamp(minX, -kLimit, kLimit))) - 1;
  y0 = static_cast<int>(std::floor(std::clamp(minY, -kLimit, kLimit))) - 1;
  x1 = static_cast<int>(std::ceil(std::clamp(maxX, -kLimit, kLimit))) + 1;
  y1 = static_cast<int>(std::ceil(std::clamp(maxY, -kLimit, kLimit))) + 1;
  return true;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontCache& fonts, const Affine2& worldToPixels)
    : renderer_(renderer), fonts_(fonts), base_(worldToPixels), layers_(renderer) {
  state_.transform = base_;
}

// Shapes may still wait in the batch, so the renderer must outlive the canvas.
SdlCanvas::~SdlCanvas() { flush(); }

Status SdlCanvas::status() const {
  if (!renderer_) return Error{"canvas", "no renderer to draw with"};
  if (!fonts_.status()) {
    const Error& font = fonts_.status().error();
    return Error{font.where, "text disabled: " + font.why};
  }
  return Status::success();
}

void SdlCanvas::beginObject(const Affine2& objectToWorld, float opacity) {
  // Batched vertices are already in target pixels, so the new map cannot move them. They go out
  // here because clearing saved_ drops the pop() that would have sent them.
  flush();
  const float alpha = clamp01(opacity);
  // Both opacities start equal, so setOpacity(0.5) on an object begun at 0.8 gives 0.4, however
  // often it is repeated.
  state_ = State{base_ * objectToWorld, alpha, alpha, std::nullopt};
  saved_.clear();
  clips_.clear();
  clipKnown_ = false;  // someone else may have set the renderer's clip since
}

// --- state -----------------------------------------------------------------

void SdlCanvas::push() {
  // The clip depth is saved beside the state so that pop() can discard clips left pushed inside
  // this level, and popClip() cannot reach below it.
  saved_.push_back(Saved{state_, clips_.size()});
  state_.parentOpacity = state_.opacity;
}

void SdlCanvas::pop() {
  if (saved_.empty()) return;
  const Saved& saved = saved_.back();
  // Only the stack is trimmed here; the clip in force returns with the saved state on the next
  // line. Both reads come before pop_back(), which ends the life of `saved`.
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
  // Multiplies the parent's opacity, not the current one: under a parent at 0.5, setting 0.5 gives
  // 0.25, and then setting 1 gives 0.5 again.
  state_.opacity = state_.parentOpacity * clamp01(alpha01);
}

// Maps all four corners because a rotation can make any of them the extreme: a 100 by 100 square
// turned 45 degrees clips to a box about 141 wide. A negative size acts like its absolute value.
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
  // Rounding to the nearest pixel makes two clips that share a mapped edge meet without a gap or
  // an overlap.
  PixelRect rect{static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
                 static_cast<int>(std::lround(maxX)), static_cast<int>(std::lround(maxY))};
  // A nested clip can only shrink. Disjoint clips, say x 0 to 10 and 20 to 30, leave x0 = 20 and
  // x1 = 10; that counts as empty, and submit() drops what is drawn under it.
  if (state_.clip) {
    rect.x0 = std::max(rect.x0, state_.clip->x0);
    rect.y0 = std::max(rect.y0, state_.clip->y0);
    rect.x1 = std::min(rect.x1, state_.clip->x1);
    rect.y1 = std::min(rect.y1, state_.clip->y1);
  }
  // The stack keeps the clip that was in force before, possibly none, so popClip() only has to put
  // it back.
  clips_.push_back(state_.clip);
  state_.clip = rect;
}

void SdlCanvas::popClip() {
  // Clips pushed before the last push() belong to the saved state.
  const std::size_t floor = saved_.empty() ? 0 : saved_.back().clipDepth;
  // A popClip() without a matching pushClip() at this level does nothing, so an inner picture
  // cannot remove its caller's clip.
  if (clips_.size() <= floor) return;
  state_.clip = clips_.back();
  clips_.pop_back();
}

void SdlCanvas::applyClip(const std::optional<PixelRect>& clip) {
  // Skips the call only when the renderer's clip is known to match; after beginObject() it is set
  // again even if the value is the same.
  if (clipKnown_ && appliedClip_ == clip) return;
  if (clip) {
    // x1 and y1 are exclusive, so the size is a plain difference: x0 = 10 and x1 = 30 give a width
    // of 20.
    const SDL_Rect rect{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
    SDL_RenderSetClipRect(renderer_, &rect);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  appliedClip_ = clip;
  clipKnown_ = true;
  ++drawStats_.clipChanges;
}

// --- shapes ----------------------------------------------------------------

void SdlCanvas::fillRect(Vec2 center, Vec2 size, Color color) {
  // Radius 0 and equal end colours make this a special case of the gradient rounded rectangle. The
  // tessellator's mesh must be submitted before the next shape is built.
  shapes_.roundedRect(pen(), center, size, 0, color, color);
  submitShape();
}

void SdlCanvas::fillRoundedRect(Vec2 center, Vec2 size, float radius, Color color) {
  shapes_.roundedRect(pen(), center, size, radius, color, color);
  submitShape();
}

void SdlCanvas::fillGradientRect(Vec2 center, Vec2 size, float radius, Color top,
                                 Color bottom) {
  shapes_.roundedRect(pen(), center, size, radius, top, bottom);
  submitShape();
}

void SdlCanvas::fillCircle(Vec2 center, float radius, Color color) {
  shapes_.ellipse(pen(), center, {radius, radius}, color);
  submitShape();
}

void SdlCanvas::fillEllipse(Vec2 center, Vec2 radii, Color color) {
  shapes_.ellipse(pen(), center, radii, color);
  submitShape();
}

void SdlCanvas::fillPolygon(std::span<const Vec2> convexPoints, Color color) {
  shapes_.convexPolygon(pen(), convexPoints, color);
  submitShape();
}

void SdlCanvas::fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
  const Vec2 corners[] = {a, b, c};
  fillPolygon(corners, color);
}

void SdlCanvas::fillStarPolygon(Vec2 centre, std::span<const Vec2> outline, Color color) {
  shapes_.starPolygon(pen(), centre, outline, color);
  submitShape();
}

void SdlCanvas::fillArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                        float toDegrees, Color color) {
  shapes_.arc(pen(), center, innerRadius, outerRadius, fromDegrees, toDegrees, color);
  submitShape();
}

// Each piece is a draw of its own, so the survey sees the pieces a turn
// leaves as they were; they go out in the same batch as one arc would.
void SdlCanvas::fillTurningArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                               float toDegrees, Color color) {
  const float from = std::min(fromDegrees, toDegrees), to = std::max(fromDegrees, toDegrees);
  const float outer = std::max(innerRadius, outerRadius);
  // A full turn or more, or an arc without radius, is drawn as one ordinary arc. The tests are
  // negated so that a failed comparison with NaN also lands here.
  if (!(to - from < 360) || !(outer > 0)) {
    fillArc(center, innerRadius, outerRadius, fromDegrees, toDegrees, color);
    return;
  }
  const ArcGrid grid = turningArcGrid(state_.transform, outer);
  const GridSpan span = gridStationsBetween(from, to, grid.degrees);
  float start = from;
  for (long long k = span.first; k <= span.last; ++k) {
    // Cuts fall on fixed grid angles, whatever the arc's ends are. With perPiece 4 and stations 3
    // to 10, the cuts are at 4 and 8, giving three pieces. When only `to` moves within the last
    // piece, the earlier pieces keep their vertices and so their look.
    if (k % grid.perPiece != 0) continue;
    const float cut = gridAngle(k, grid.degrees);
    shapes_.arcPiece(pen(), center, innerRadius, outerRadius, start, cut, grid.degrees, start == from, false, color);
    submitShape();
    start = cut;
  }
  // The rest up to `to`, or the whole arc if no cut fell inside it. The two flags mark the piece
  // that starts at `from` and the one that ends at `to`.
  shapes_.arcPiece(pen(), center, innerRadius, outerRadius, start, to, grid.degrees, start == from, true, color);
  submitShape();
}

void SdlCanvas::strokeLine(Vec2 from, Vec2 to, float width, Color color) {
  shapes_.line(pen(), from, to, width, color);
  submitShape();
}

void SdlCanvas::strokeCircle(Vec2 center, float radius, float width, Color color) {
  shapes_.ring(pen(), center, radius, width, color);
  submitShape();
}

// --- submission ------------------------------------------------------------

void SdlCanvas::beginSurvey(bool andDraw) {
  // Flushes under the old pass, then drops draws still held from it, so the new survey starts with
  // an empty store and orders from 0.
  flush();
  clearHeld();
  pass_ = Pass::Survey;
  surveyDraws_ = andDraw;
  surveyed_.clear();
  drawOrder_ = 0;
}

void SdlCanvas::setDamage(std::vector<PixelRect> rects, std::vector<std::size_t> shownFrom,
                          std::vector<std::size_t> shownBefore, std::vector<std::size_t> regions) {
  // The batch and the held draws were made for the old rectangles, so they must go out before
  // takeDamage() replaces those.
  flush();
  sendHeld();
  takeDamage(std::move(rects), std::move(shownFrom), std::move(shownBefore), regions);
}

void SdlCanvas::endFrame() {
  flush();
  // A survey's held draws are dropped rather than sent: sendSurveyed() is what sends them, and it
  // must be called before this.
  if (pass_ != Pass::Survey) sendHeld();
  clearHeld();
  pass_ = Pass::Plain;
}

// Builds the item that stands for this draw when frames are compared. Whatever changes its pixels
// has to enter the hash, or a change would go unnoticed.
void SdlCanvas::survey(const Mesh& mesh, std::uint64_t content, std::size_t order) {
  DrawnItem item;
  item.order = order;
  if (!boundsOf(mesh.vertices, item.bounds.x0, item.bounds.y0, item.bounds.x1, item.bounds.y1)) return;
  if (nextCovers_) item.covers = *nextCovers_;
  LookHash look;
  look.add(content);
  if (state_.clip) {
    const PixelRect& c = *state_.clip;
    // The same vertices under another clip show different pixels, so the clip is part of the look.
    look.add(c.x0).add(c.y0).add(c.x1).add(c.y1);
    const auto cut = [&c](const PixelRect& r) {
      return PixelRect{std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
    };
    item.bounds = cut(item.bounds);
    // An opaque layer replaces nothing outside the clip, so what it covers is cut as well.
    item.covers = cut(item.covers);
    if (item.bounds.empty()) return;
  } else {
    look.add(-1);
  }
  // Two values to a word: each add is a chain of multiplies, and a frame
  // hashes every vertex it draws.
  const auto pair = [](float a, float b) {
    return std::uint64_t{bitCast<std::uint32_t>(a)} | (std::uint64_t{bitCast<std::uint32_t>(b)} << 32);
  };
  for (const MeshVertex& v : mesh.vertices) {
    look.add(pair(v.position.x, v.position.y)).add(pair(v.uv.x, v.uv.y));
    // Four bytes packed into one number: red 255, green 128, blue 0, alpha 255 gives 0xFF8000FF.
    look.add((std::uint64_t{v.color.r} << 24) | (std::uint64_t{v.color.g} << 16) | (std::uint64_t{v.color.b} << 8) |
             v.color.a);
  }
  std::size_t k = 0;
  for (; k + 1 < mesh.indices.size(); k += 2)
    look.add(std::uint64_t{static_cast<std::uint32_t>(mesh.indices[k])} |
             (std::uint64_t{static_cast<std::uint32_t>(mesh.indices[k + 1])} << 32));
  if (k < mesh.indices.size()) look.add(mesh.indices[k]);
  // The count separates lists that pack alike: the pair 5, 0 packs to the same word as a lone 5.
  look.add(static_cast<std::uint64_t>(mesh.indices.size()));
  item.look = look.value();
  // Must run before the item is copied into the list, since it fills in the item's part range.
  surveyParts(mesh, item);
  surveyed_.items.push_back(item);
}

void SdlCanvas::surveyParts(const Mesh& mesh, DrawnItem& item) {
  // Shapes the tessellator builds go along their outline, so a run of
  // consecutive triangles lies close together; a run ends once its box is
  // this many pixels across.
  constexpr float kPartSpan = 32;
  constexpr long long kSmallest = 64 * 64;  // below this the bounds will do
  const auto areaOf = [](const PixelRect& r) {
    // Widened before multiplying: bounds can be some 33 million pixels across, and that squared
    // overflows an int.
    return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
  };
  const long long whole = areaOf(item.bounds);
  // Also skips meshes of fewer than 8 triangles. The item then keeps partCount 0 and is known by
  // its bounds alone.
  if (whole < kSmallest || mesh.indices.size() < 3 * 8) return;
  const std::size_t first = surveyed_.parts.size();
  long long sum = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool open = false;
  const auto close = [&] {
    // Widened by a pixel like the bounds, then cut to them, so no part reaches outside the item or
    // its clip.
    PixelRect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    r = {std::max(r.x0, item.bounds.x0), std::max(r.y0, item.bounds.y0), std::min(r.x1, item.bounds.x1),
         std::min(r.y1, item.bounds.y1)};
    if (!r.empty()) {
      surveyed_.parts.push_back(r);
      sum += areaOf(r);
    }
    open = false;
  };
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    float tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const Vec2 p = mesh.vertices[static_cast<std::size_t>(mesh.indices[t + k])].position;
      if (k == 0) {
        tx0 = tx1 = p.x;
        ty0 = ty1 = p.y;
      } else {
        tx0 = std::min(tx0, p.x);
        tx1 = std::max(tx1, p.x);
        ty0 = std::min(ty0, p.y);
        ty1 = std::max(ty1, p.y);
      }
    }
    // Tests the box as it would be with this triangle added. A run over x 0 to 30 meeting a
    // triangle over 28 to 36 would span 36, so it closes and a new one starts at 28. A triangle
    // larger than the limit still gets a run of its own.
    if (open && (std::max(x1, tx1) - std::min(x0, tx0) > kPartSpan || std::max(y1, ty1) - std::min(y0, ty0) > kPartSpan))
      close();
    if (!open) {
      x0 = tx0, y0 = ty0, x1 = tx1, y1 = ty1;
      open = true;
    } else {
      x0 = std::min(x0, tx0), y0 = std::min(y0, ty0), x1 = std::max(x1, tx1), y1 = std::max(y1, ty1);
    }
    // Three quarters of the bounds, in whole numbers: for 10000 pixels it stops once the sum
    // passes 7500. Overlapping parts count twice, as they would when redrawn.
    if (4 * sum > 3 * whole) break;  // little saving: a filled shape
  }
  if (open) close();
  if (4 * sum > 3 * whole) {
    // The parts would redraw about as much as the bounds: not worth their passes.
    surveyed_.parts.resize(first);
    return;
  }
  item.firstPart = static_cast<std::uint32_t>(first);
  item.partCount = static_cast<std::uint32_t>(surveyed_.parts.size() - first);
}

void SdlCanvas::submit(const Mesh& mesh, SDL_Texture* texture, std::uint64_t content) {
  if (!renderer_ || clippedAway() || mesh.empty()) return;
  const std::size_t order = drawOrder_;
  // Every draw that gets this far in a survey takes a number, even if survey() then lists nothing.
  // Painting into a layer's texture takes none, so filling the cache does not shift the frame's
  // orders.
  if (pass_ != Pass::Plain && !inLayer_) ++drawOrder_;
  if (pass_ == Pass::Survey && !inLayer_) survey(mesh, texture != nullptr ? content : 0, order);
  if (texture != nullptr) {
    // Shapes submitted earlier must reach the target first, or they would cover this texture.
    flush();
    vertices_.clear();
    for (const MeshVertex& v : mesh.vertices) vertices_.push_back(sdlVertex(v));
    const ShapeStart whole{0, order};
    draw(texture, vertices_, mesh.indices, state_.clip, std::span(&whole, 1));
    return;
  }
  // Shapes go out together until the clip changes, a texture is drawn
  // or the picture ends: a software rasteriser pays for every call.
  if (!batchIndices_.empty() && batchClip_ != state_.clip) flush();
  batchClip_ = state_.clip;
  // Recorded before the indices are appended: with 12 already waiting, this shape starts at 12.
  batchShapes_.push_back({batchIndices_.size(), order});
  // Mesh indices count from the mesh's own first vertex. With 8 vertices waiting, index 2 becomes
  // 10.
  const int offset = static_cast<int>(batchVertices_.size());
  for (const MeshVertex& v : mesh.vertices) batchVertices_.push_back(sdlVertex(v));
  for (const int i : mesh.indices) batchIndices_.push_back(i + offset);
  // Outside any push() no pop() will come to send the batch, so the shape goes out at once.
  if (saved_.empty()) flush();
}

void SdlCanvas::flush() {
  // With nothing batched this costs nothing, so callers need not check first.
  if (batchIndices_.empty()) return;
  draw(nullptr, batchVertices_, batchIndices_, batchClip_, batchShapes_);
  batchVertices_.clear();
  batchIndices_.clear();
  batchShapes_.clear();
}

void SdlCanvas::draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices, const std::optional<PixelRect>& clip,
                     std::span<const ShapeStart> shapes) {
  int blend = SDL_BLENDMODE_BLEND;
  if (texture != nullptr) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    blend = mode;
  }
  const bool surveyOnly = pass_ == Pass::Survey && !surveyDraws_;
  // Layer painting goes straight out even under damage, because the rectangles are in the frame's
  // pixels and not the layer's. A survey that also draws passes here too while no damage is set.
  if ((damage_.empty() && !surveyOnly) || inLayer_) {
    send(texture, blend, clip, vertices, indices);
    return;
  }
  // Only the damaged rectangles are redrawn (the rest of the kept frame
  // already shows this draw), once the frame's draws are all known; a
  // survey's draws wait for where to go (see sendSurveyed).
  PixelRect box;
  if (!boundsOf(vertices, box.x0, box.y0, box.x1, box.y1) || shapes.empty()) return;
  hold(texture, blend, vertices, indices, clip, shapes, box);
}

}  // namespace eng::sdl
