#pragma once
// What changed between two frames, from the lists of what each drew (see
// SdlCanvas's survey): the rectangles to redraw over the kept frame, or a
// verdict that the whole frame must be drawn again.
//
// A draw found in both frames (same look, same place) need not be redrawn;
// every other draw, of either frame, damages its bounds. That is exact only
// while the draws both frames share keep their order (a pixel outside the
// damage is then covered by the same draws in the same order), so a change
// of order asks for a full redraw.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/backend/sdl/sdl_canvas.h"

namespace eng::sdl {

struct FrameDamage {
  using Rect = SdlCanvas::PixelRect;
  bool full = false;
  std::vector<Rect> rects;  // disjoint or not, each to be redrawn whole
  bool none() const { return !full && rects.empty(); }
};

// Rectangles beyond this many are merged: each one costs a pass over the
// draws it meets.
inline constexpr std::size_t kMaxDamageRects = 8;

FrameDamage compareFrames(const std::vector<SdlCanvas::DrawnItem>& before,
                          const std::vector<SdlCanvas::DrawnItem>& now, std::size_t maxRects = kMaxDamageRects);

// For each rectangle, the order of the last draw that replaces all of its
// pixels (an opaque layer): nothing drawn before that one there, the
// backdrop included, can show through it. None where no draw does.
std::vector<std::optional<std::size_t>> coveredFrom(const std::vector<SdlCanvas::DrawnItem>& frame,
                                                    const std::vector<FrameDamage::Rect>& rects);

// Merges overlapping rectangles, then the pairs whose union adds the least
// area, until at most `maxRects` remain.
std::vector<FrameDamage::Rect> coalesce(std::vector<FrameDamage::Rect> rects, std::size_t maxRects);

}  // namespace eng::sdl
