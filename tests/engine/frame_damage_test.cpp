// What the kept frame redraws: from the draws of two frames, the rectangles
// whose pixels may differ, or a full redraw where the shared draws changed
// order (their overlaps would then come out differently).
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/frame_damage.h"

namespace {

using eng::sdl::compareFrames;
using eng::sdl::FrameDamage;
using Item = eng::sdl::SdlCanvas::DrawnItem;
using Rect = FrameDamage::Rect;

// Draws named by their look; each look here sits in its own place.
Item at(std::uint64_t look, int x, int y, int w = 10, int h = 10) {
  Item item;
  item.look = look;
  item.bounds = {x, y, x + w, y + h};
  return item;
}

bool covers(const std::vector<Rect>& rects, const Rect& r) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      bool in = false;
      for (const Rect& d : rects) in = in || (x >= d.x0 && x < d.x1 && y >= d.y0 && y < d.y1);
      if (!in) return false;
    }
  return true;
}

TEST(FrameDamage, RedrawsTheOldAndNewPlacesOfWhatChangedAndNothingElse) {
  const Item back = at(1, 0, 0, 100, 100), arrow = at(2, 40, 40), arrowMoved = at(3, 60, 40), label = at(4, 5, 80);
  struct Case {
    const char* name;
    std::vector<Item> before, now;
    std::vector<Rect> mustCover;
    bool none;
  };
  const Case cases[] = {
      {"the same frame", {back, arrow, label}, {back, arrow, label}, {}, true},
      {"a draw that moved", {back, arrow, label}, {back, arrowMoved, label}, {arrow.bounds, arrowMoved.bounds}, false},
      {"a draw that came", {back, label}, {back, arrow, label}, {arrow.bounds}, false},
      {"a draw that went", {back, arrow, label}, {back, label}, {arrow.bounds}, false},
      {"one of two copies went", {back, arrow, arrow}, {back, arrow}, {arrow.bounds}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameDamage d = compareFrames(c.before, c.now);
    EXPECT_FALSE(d.full);
    EXPECT_EQ(d.none(), c.none);
    for (const Rect& r : c.mustCover) EXPECT_TRUE(covers(d.rects, r));
    // Nothing of the still background is redrawn beyond the changes.
    long long redrawn = 0;
    for (const Rect& r : d.rects) redrawn += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
    EXPECT_LE(redrawn, 2 * 10 * 10 + 20 * 10);
  }
}

TEST(FrameDamage, SharedDrawsInAnotherOrderAskForAFullRedraw) {
  const Item a = at(1, 0, 0, 50, 50), b = at(2, 20, 20, 50, 50), c = at(3, 80, 80);
  EXPECT_TRUE(compareFrames({a, b, c}, {b, a, c}).full);
  EXPECT_FALSE(compareFrames({a, b, c}, {a, c}).full) << "a draw gone is not a change of order";
}

TEST(FrameDamage, ManyChangesBecomeFewDisjointRectanglesCoveringThemAll) {
  std::vector<Item> before, now;
  for (int i = 0; i < 300; ++i) {
    // A burst of small pieces in two clusters, and a still one far off.
    const int x = (i % 2 == 0 ? 10 : 600) + (i * 7) % 90, y = 10 + (i * 13) % 90;
    before.push_back(at(1000 + i, x, y, 6, 6));
    now.push_back(at(5000 + i, x + 3, y + 1, 6, 6));
  }
  before.push_back(at(7, 300, 300));
  now.push_back(at(7, 300, 300));
  const FrameDamage d = compareFrames(before, now, 4);
  ASSERT_FALSE(d.full);
  ASSERT_LE(d.rects.size(), 4u);
  for (std::size_t i = 0; i < d.rects.size(); ++i)
    for (std::size_t j = i + 1; j < d.rects.size(); ++j) EXPECT_FALSE(d.rects[i].overlaps(d.rects[j]));
  for (const auto& items : {before, now})
    for (const Item& item : items) {
      if (item.look == 7) continue;
      EXPECT_TRUE(covers(d.rects, item.bounds));
    }
  // The clusters stay apart: the space between them is not redrawn.
  EXPECT_FALSE(covers(d.rects, {300, 300, 310, 310}));
  EXPECT_FALSE(covers(d.rects, {300, 40, 310, 50}));
}

}  // namespace
