#pragma once
// What changed between two frames, from the lists of what each drew (see
// SdlCanvas's survey): the rectangles to redraw over the kept frame, or a
// verdict that the whole frame must be drawn again.
//
// A draw found in both frames (same look, same place) need not be redrawn;
// every other draw, of either frame, damages its bounds (or its parts, where
// it lists them). That is exact only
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

// What one more rectangle costs, in pixels redrawn: each one is a pass over
// the draws that meet it (their triangles set up again, a clip changed, a
// copy to the window). Two rectangles are joined where the pixels the join
// adds cost less than that; small moving parts far apart stay apart.
inline constexpr long long kDamageRectCost = 12000;

FrameDamage compareFrames(const SdlCanvas::SurveyedFrame& before, const SdlCanvas::SurveyedFrame& now,
                          long long rectCost = kDamageRectCost);
// The same for draws listed without parts.
FrameDamage compareFrames(const std::vector<SdlCanvas::DrawnItem>& before,
                          const std::vector<SdlCanvas::DrawnItem>& now, long long rectCost = kDamageRectCost);

// For each rectangle, the order of the last draw that replaces all of its
// pixels (an opaque layer): nothing drawn before that one there, the
// backdrop included, can show through it. None where no draw does.
std::vector<std::optional<std::size_t>> coveredFrom(const std::vector<SdlCanvas::DrawnItem>& frame,
                                                    const std::vector<FrameDamage::Rect>& rects);

// The region the rectangles cover, as rectangles that do not overlap (an
// overlap would be redrawn twice, which blending would show): where they
// overlap they are cut apart, not joined. Then any two are joined while the
// join adds fewer pixels than `rectCost`. Every pixel of the input is
// covered.
std::vector<FrameDamage::Rect> coalesce(std::vector<FrameDamage::Rect> rects, long long rectCost);

}  // namespace eng::sdl
