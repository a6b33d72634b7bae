#pragma once
// The still scene under what moves, kept in a texture of the target's size
// so a damaged rectangle costs one copy of it plus the draws above it, not
// every draw from the background up.
//
// The texture is kept in tiles. A tile holds the backdrop and the first
// draws that reach into it, in order, as long as each has looked the same
// for a while (kStillFrames): the prefix of its stack that holds still.
// What a tile holds is known by the looks of those draws. A damaged tile is
// shown from the texture only while the frame's first draws there have just
// those looks; then the draws after them are drawn over the copy, and the
// pixels come out as a full redraw's. Otherwise the tile's prefix is painted
// into the texture again first (where there is one worth keeping), or the
// tile is drawn as before.
//
// This class plans a frame (pure bookkeeping, no SDL); the painter carries
// out the plan: the builds into the texture, then the passes on the target.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/backend/sdl/sdl_canvas.h"

namespace eng::sdl {

class StillUnderlay {
 public:
  using Rect = SdlCanvas::PixelRect;
  using Item = SdlCanvas::DrawnItem;
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
  // Tiles of this many pixels a side: smaller ones follow the moving parts
  // more closely, larger ones cost fewer passes.
  static constexpr int kTilePixels = 64;
  // Frames a draw must look the same before it is kept as still: a part
  // that moves every frame never is, and one that stops and goes costs a
  // repaint of its tiles at most this often.
  static constexpr int kStillFrames = 8;
  // A still draw is kept in a tile (with all under it) only when its bounds
  // take at least 1/kWorthKeeping of the tile.
  static constexpr long long kWorthKeeping = 4;

  // Paint into the texture: the backdrop (when `backdrop`), then the draws
  // of order [shownFrom, shownBefore), cut to `rect`.
  struct Build {
    Rect rect;
    bool backdrop = false;
    std::size_t shownFrom = 0;
    std::size_t shownBefore = kNoLimit;
  };
  // Draw on the target: first the texture's copy (when `copy`) or the
  // backdrop (when `backdrop`), then the draws of order shownFrom and up,
  // cut to `rect`.
  struct Pass {
    Rect rect;
    bool copy = false;
    bool backdrop = false;
    std::size_t shownFrom = 0;
    std::size_t region = 0;  // the damaged rectangle it is a piece of
  };
  struct Plan {
    std::vector<Build> builds;
    std::vector<Pass> passes;  // disjoint, covering the damage exactly
  };

  // A texture of this size, holding nothing yet.
  void reset(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Every surveyed frame, in order: how long each of its draws has looked
  // as it does now.
  void observe(const std::vector<Item>& frame);
  // What to do for a frame (the one observed last) damaged in `damage`
  // (disjoint rectangles inside the target). The tiles the builds paint
  // are taken to hold their prefix from then on.
  Plan plan(const std::vector<Item>& frame, const std::vector<Rect>& damage);

 private:
  // How a damaged tile is drawn this frame: from the texture, with any
  // order in [from, before) as the first draw sent; or as before, from an
  // opaque layer's order (or the backdrop) up.
  struct TileChoice {
    bool under = false;
    bool backdrop = false;
    std::size_t from = 0;
    std::size_t before = kNoLimit;
  };
  Rect tileRect(int column, int row) const;
  TileChoice choose(std::size_t tile, const std::vector<Item>& frame, std::vector<Build>& builds);
  static bool joins(TileChoice& into, const TileChoice& next);

  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<std::uint64_t>> held_;  // per tile: the looks of the draws it holds
  // The looks of the frame observed last, sorted, each with its age (a
  // sorted list, not a hash map: a frame's few hundred draws cost no
  // allocation this way).
  std::vector<std::pair<std::uint64_t, int>> ageByLook_;
  std::vector<int> ages_;  // per draw of the frame observed last
  // Reused from frame to frame.
  std::vector<std::pair<std::uint64_t, std::size_t>> sorted_;
  std::vector<std::pair<std::uint64_t, int>> nextAges_;
  std::vector<std::size_t> near_;  // the draws that reach the damaged tiles at all
  std::vector<std::size_t> meeting_;
  std::vector<TileChoice> choices_;
  std::vector<char> chosen_;
};

}  // namespace eng::sdl
