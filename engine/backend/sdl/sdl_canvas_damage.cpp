// SdlCanvas: how draws reach the renderer, and how a damaged frame is
// redrawn over the kept one.
//
// Under damage every draw is held until the frame's draws are all known.
// Then each rectangle gets its draws in order, cut to it: one clip for the
// rectangle, and draws in a row that share a texture (or have none) in one
// call. The pieces of one damaged rectangle (the still-scene plan cuts it
// along its tiles) are a region: a draw that all of them show alike goes to
// the region once, under its clip. Sending each draw to every rectangle it
// meets in turn changed the clip at nearly every call instead, and a
// software rasteriser keeps a copy of its whole state for each change
// within a frame (tens of kilobytes). Rectangles do not overlap, so their
// order does not matter; within one, the draws keep theirs.
#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/backend/sdl/sdl_canvas.h"

namespace eng::sdl {

void SdlCanvas::send(SDL_Texture* texture, int blendMode, const std::optional<PixelRect>& clip,
                     std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
  if (indices.empty()) return;
  const std::size_t clipChanges = drawStats_.clipChanges;
  applyClip(clip);
  if (texture != nullptr) {
    SDL_BlendMode now = SDL_BLENDMODE_NONE;
    if (SDL_GetTextureBlendMode(texture, &now) == 0 && now != blendMode)
      SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(blendMode));
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  noteCall(texture, blendMode, clipChanges);
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
  ++drawStats_.calls;
  drawStats_.triangles += indices.size() / 3;
}

void SdlCanvas::noteCall(SDL_Texture* texture, int blendMode, std::size_t clipChangesBefore) {
  const bool newTexture = texture != sentTexture_ || blendMode != sentBlend_;
  if (newTexture) ++drawStats_.textureChanges;
  if (newTexture || drawStats_.clipChanges != clipChangesBefore) ++drawStats_.stateChanges;
  sentTexture_ = texture;
  sentBlend_ = blendMode;
}

void SdlCanvas::hold(SDL_Texture* texture, int blend, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices, const std::optional<PixelRect>& clip,
                     std::span<const ShapeStart> shapes, const PixelRect& box) {
  const int offset = static_cast<int>(heldVertices_.size());
  HeldDraw& held = held_.emplace_back();
  held.texture = texture;
  held.blendMode = blend;
  held.clip = clip;
  held.box = box;
  held.firstIndex = heldIndices_.size();
  held.indexCount = indices.size();
  held.firstShape = heldShapes_.size();
  held.shapeCount = shapes.size();
  heldVertices_.insert(heldVertices_.end(), vertices.begin(), vertices.end());
  for (const int i : indices) heldIndices_.push_back(i + offset);
  heldShapes_.insert(heldShapes_.end(), shapes.begin(), shapes.end());
}

void SdlCanvas::takeDamage(std::vector<PixelRect> rects, std::vector<std::size_t> shownFrom,
                           std::vector<std::size_t> shownBefore, const std::vector<std::size_t>& regions) {
  damage_ = std::move(rects);
  damageShownFrom_ = std::move(shownFrom);
  damageShownFrom_.resize(damage_.size(), 0);
  damageShownBefore_ = std::move(shownBefore);
  damageShownBefore_.resize(damage_.size(), std::numeric_limits<std::size_t>::max());
  groupRegions(regions);
}

// Regions in the order of their first rectangle. One whose rectangles do
// not fill its box (they are disjoint, so their areas add up to it when
// they do) would be drawn past the damage: its rectangles go alone.
void SdlCanvas::groupRegions(const std::vector<std::size_t>& regions) {
  regions_.clear();
  const auto areaOf = [](const PixelRect& r) {
    return r.empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
  };
  std::vector<std::size_t> ids;
  for (std::size_t k = 0; k < damage_.size(); ++k) {
    const std::size_t id = k < regions.size() ? regions[k] : std::numeric_limits<std::size_t>::max() - k;
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) {
      ids.push_back(id);
      regions_.push_back({damage_[k], {k}});
      continue;
    }
    Region& region = regions_[static_cast<std::size_t>(found - ids.begin())];
    const PixelRect& r = damage_[k];
    region.box = {std::min(region.box.x0, r.x0), std::min(region.box.y0, r.y0), std::max(region.box.x1, r.x1),
                  std::max(region.box.y1, r.y1)};
    region.rects.push_back(k);
  }
  const std::size_t grouped = regions_.size();
  for (std::size_t g = 0; g < grouped; ++g) {
    long long area = 0;
    for (const std::size_t k : regions_[g].rects) area += areaOf(damage_[k]);
    if (area == areaOf(regions_[g].box) || regions_[g].rects.size() < 2) continue;
    for (std::size_t i = 1; i < regions_[g].rects.size(); ++i) {
      const std::size_t k = regions_[g].rects[i];
      regions_.push_back({damage_[k], {k}});
    }
    regions_[g].rects.resize(1);
    regions_[g].box = damage_[regions_[g].rects.front()];
  }
}

void SdlCanvas::sendHeld() {
  replayHeld();
  clearHeld();
}

void SdlCanvas::clearHeld() {
  held_.clear();
  heldVertices_.clear();
  heldIndices_.clear();
  heldShapes_.clear();
}

void SdlCanvas::sendSurveyed(std::vector<PixelRect> rects, std::vector<std::size_t> shownFrom,
                             std::vector<std::size_t> shownBefore, std::vector<std::size_t> regions) {
  flush();
  takeDamage(std::move(rects), std::move(shownFrom), std::move(shownBefore), regions);
  replayHeld();
  damage_.clear();
  regions_.clear();
}

void SdlCanvas::replayHeld() {
  if (held_.empty()) return;
  // The painter may have set the renderer's clip since the draws were held.
  clipKnown_ = false;
  const std::span<const int> allIndices(heldIndices_);
  const std::span<const ShapeStart> allShapes(heldShapes_);
  // The call being gathered: draws in a row with the same texture,
  // blending and cut.
  const HeldDraw* run = nullptr;
  PixelRect runCut;
  const auto sendRun = [&] {
    if (run != nullptr && !cutIndices_.empty()) {
      // Only the vertices the call uses go with it: the renderer copies
      // and checks every vertex it is given.
      const auto [low, high] = std::minmax_element(cutIndices_.begin(), cutIndices_.end());
      const int first = *low, count = *high - *low + 1;
      for (int& i : cutIndices_) i -= first;
      send(run->texture, run->blendMode, runCut,
           std::span(heldVertices_).subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count)),
           cutIndices_);
    }
    cutIndices_.clear();
    run = nullptr;
  };
  // The draw's triangles in `area` of the shapes of order [from, before).
  const auto add = [&](const HeldDraw& draw, const PixelRect& area, std::size_t from, std::size_t before) {
    PixelRect cut = area;
    if (draw.clip) {
      const PixelRect& c = *draw.clip;
      cut = {std::max(cut.x0, c.x0), std::max(cut.y0, c.y0), std::min(cut.x1, c.x1), std::min(cut.y1, c.y1)};
      if (cut.empty()) return;
    }
    const std::span<const ShapeStart> shapes = allShapes.subspan(draw.firstShape, draw.shapeCount);
    const std::span<const int> indices = allIndices.subspan(draw.firstIndex, draw.indexCount);
    // Inside the cut whole, with every shape sent here: every triangle meets it.
    const PixelRect& b = draw.box;
    const bool within = b.x0 >= cut.x0 && b.y0 >= cut.y0 && b.x1 <= cut.x1 && b.y1 <= cut.y1;
    drawIndices_.clear();
    if (within && shapes.front().order >= from && shapes.back().order < before) {
      drawIndices_.assign(indices.begin(), indices.end());
    } else {
      trianglesMeeting(heldVertices_, indices, shapes, from, before, cut, drawIndices_);
    }
    if (drawIndices_.empty()) return;
    if (run != nullptr && (run->texture != draw.texture || run->blendMode != draw.blendMode || !(runCut == cut)))
      sendRun();
    run = &draw;
    runCut = cut;
    cutIndices_.insert(cutIndices_.end(), drawIndices_.begin(), drawIndices_.end());
  };
  for (const Region& region : regions_) {
    for (const HeldDraw& draw : held_) {
      if (!region.box.overlaps(draw.box)) continue;
      const std::size_t firstOrder = heldShapes_[draw.firstShape].order;
      const std::size_t lastOrder = heldShapes_[draw.firstShape + draw.shapeCount - 1].order;
      // Shown whole in every rectangle of the region it meets: sent once.
      // Hidden in a rectangle (under a later opaque layer, or in the copied
      // still scene), or not part of what it paints: not sent there.
      bool alike = true, any = false;
      for (const std::size_t k : region.rects) {
        if (!damage_[k].overlaps(draw.box)) continue;
        const bool whole = firstOrder >= damageShownFrom_[k] && lastOrder < damageShownBefore_[k];
        const bool none = lastOrder < damageShownFrom_[k] || firstOrder >= damageShownBefore_[k];
        alike = alike && whole;
        any = any || !none;
      }
      if (!any) continue;
      if (alike) {
        add(draw, region.box, 0, std::numeric_limits<std::size_t>::max());
        continue;
      }
      for (const std::size_t k : region.rects) {
        if (!damage_[k].overlaps(draw.box)) continue;
        if (lastOrder < damageShownFrom_[k] || firstOrder >= damageShownBefore_[k]) continue;
        add(draw, damage_[k], damageShownFrom_[k], damageShownBefore_[k]);
      }
    }
    sendRun();
  }
  // Out now, in order with what comes next: SDL changes some of a
  // texture's settings (its filtering) at once rather than in turn with
  // the calls it still holds, and a frame held past the next one's layers
  // was seen to show pixels of the wrong texture.
  SDL_RenderFlush(renderer_);
}

void SdlCanvas::copyRects(SDL_Texture* texture, std::span<const PixelRect> rects) {
  flush();
  if (!renderer_ || texture == nullptr || rects.empty()) return;
  clipKnown_ = false;  // the painter sets clips of its own between frames' draws
  const std::size_t clipChanges = drawStats_.clipChanges;
  applyClip(std::nullopt);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(texture, &blend);
  noteCall(texture, blend, clipChanges);
  for (const PixelRect& r : rects) {
    if (r.empty()) continue;
    const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_RenderCopy(renderer_, texture, &area, &area);
    ++drawStats_.calls;
    drawStats_.triangles += 2;
  }
}

// The triangles of a draw that reach into `rect`: the rest would be cut
// away by the clip anyway, but the rasteriser would still set each one up.
// Shapes of a batch outside [from, before) are left out: they are hidden
// in this rectangle, or not painted in it this time, and a shape sent twice
// would blend twice.
void SdlCanvas::trianglesMeeting(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                 std::span<const ShapeStart> shapes, std::size_t from, std::size_t before,
                                 const PixelRect& rect, std::vector<int>& out) {
  const bool allShapes = shapes.front().order >= from && shapes.back().order < before;
  // A quad or two: not worth the look.
  if (allShapes && indices.size() <= 6) {
    out.insert(out.end(), indices.begin(), indices.end());
    return;
  }
  const float x0 = static_cast<float>(rect.x0) - 1, y0 = static_cast<float>(rect.y0) - 1;
  const float x1 = static_cast<float>(rect.x1) + 1, y1 = static_cast<float>(rect.y1) + 1;
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    if (shapes[s].order < from || shapes[s].order >= before) continue;
    const std::size_t end = s + 1 < shapes.size() ? shapes[s + 1].firstIndex : indices.size();
    for (std::size_t t = shapes[s].firstIndex; t + 2 < end; t += 3) {
      const SDL_FPoint& a = vertices[static_cast<std::size_t>(indices[t])].position;
      const SDL_FPoint& b = vertices[static_cast<std::size_t>(indices[t + 1])].position;
      const SDL_FPoint& c = vertices[static_cast<std::size_t>(indices[t + 2])].position;
      if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1 || std::max({a.y, b.y, c.y}) < y0 ||
          std::min({a.y, b.y, c.y}) > y1)
        continue;
      out.insert(out.end(), {indices[t], indices[t + 1], indices[t + 2]});
    }
  }
}

}  // namespace eng::sdl
