// What the kept frame redraws: from the draws of two frames, the rectangles
// whose pixels may differ, or a full redraw where the shared draws changed
// order (their overlaps would then come out differently).
#include <gtest/gtest.h>

#include <cmath>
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

// The cost of one more rectangle these cases are laid out for (the game's
// own is tuned by measurement): joins that add fewer pixels are made.
constexpr long long kRectCost = 3000;

long long areaOf(const std::vector<Rect>& rects) {
  long long sum = 0;
  for (const Rect& r : rects) sum += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
  return sum;
}

// The rectangles to redraw cover every change, never overlap (a pixel
// redrawn twice would blend twice), and stay close to the area that
// changed: small parts moving apart, or in a ring, are not joined into the
// box around them, while parts close together are joined (each rectangle
// is one more pass over the draws).
TEST(FrameDamage, ChangesBecomeDisjointRectanglesCloseToTheirArea) {
  struct Case {
    const char* name;
    std::vector<Rect> moved;  // each moves 3 px right and 1 down
    long long atMost;         // pixels redrawn
    std::vector<Rect> notRedrawn;
  };
  std::vector<Rect> ring, burst;
  for (int i = 0; i < 36; ++i) {
    // Sparks on an orbit, each overlapping the next: the box around them is 430x430.
    const double a = i * 10 * 3.14159265 / 180;
    ring.push_back({300 + static_cast<int>(200 * std::cos(a)), 300 + static_cast<int>(200 * std::sin(a)), 0, 0});
  }
  for (Rect& r : ring) r = {r.x0, r.y0, r.x0 + 30, r.y0 + 30};
  for (int i = 0; i < 300; ++i) {
    // A burst of small pieces in two clusters.
    const int x = (i % 2 == 0 ? 10 : 600) + (i * 7) % 90, y = 10 + (i * 13) % 90;
    burst.push_back({x, y, x + 6, y + 6});
  }
  const Case cases[] = {
      {"two small parts far apart", {{10, 10, 20, 20}, {500, 500, 510, 510}}, 2 * 13 * 11, {{200, 200, 210, 210}}},
      {"a cross of two bars", {{0, 45, 100, 55}, {45, 0, 55, 100}}, 2 * 103 * 11 + 2 * 13 * 101, {{5, 5, 15, 15}}},
      {"sparks on an orbit", ring, 3 * 36 * 33 * 31, {{250, 250, 350, 350}}},
      {"a burst in two clusters", burst, 2 * 100 * 100, {{300, 40, 310, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> before, now;
    std::uint64_t look = 1000;
    for (const Rect& r : c.moved) {
      before.push_back(at(look++, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0));
      now.push_back(at(look++, r.x0 + 3, r.y0 + 1, r.x1 - r.x0, r.y1 - r.y0));
    }
    // A still draw far off, the same in both frames.
    before.push_back(at(7, 900, 900));
    now.push_back(at(7, 900, 900));
    const FrameDamage d = compareFrames(before, now, kRectCost);
    ASSERT_FALSE(d.full);
    for (std::size_t i = 0; i < d.rects.size(); ++i)
      for (std::size_t j = i + 1; j < d.rects.size(); ++j) EXPECT_FALSE(d.rects[i].overlaps(d.rects[j]));
    for (const auto& items : {before, now})
      for (const Item& item : items)
        if (item.look != 7) {
          EXPECT_TRUE(covers(d.rects, item.bounds));
        }
    EXPECT_LE(areaOf(d.rects), c.atMost);
    EXPECT_FALSE(covers(d.rects, {900, 900, 910, 910})) << "the still draw was redrawn";
    for (const Rect& r : c.notRedrawn) EXPECT_FALSE(covers(d.rects, r)) << r.x0 << "," << r.y0;
  }
}

// An arc turning on a ring: its box holds the ring's whole middle, its
// parts (boxes along it) do not. Where it lists parts, only they are redrawn.
TEST(FrameDamage, ADrawThatListsPartsDamagesThePartsNotItsBounds) {
  const auto arcAt = [](std::uint64_t look, int shift) {
    eng::sdl::SdlCanvas::SurveyedFrame frame;
    Item item = at(look, 0, 0, 400, 400);
    item.firstPart = 0;
    item.partCount = 3;
    frame.parts = {{0 + shift, 0, 40 + shift, 40}, {180 + shift, 0, 220 + shift, 30}, {360, 0 + shift, 400, 40 + shift}};
    frame.items.push_back(item);
    return frame;
  };
  const FrameDamage d = compareFrames(arcAt(1, 0), arcAt(2, 5), kRectCost);
  ASSERT_FALSE(d.full);
  EXPECT_LE(areaOf(d.rects), 2 * 3 * 45 * 45);
  EXPECT_FALSE(covers(d.rects, {180, 180, 220, 220})) << "the middle of the ring was redrawn";
  EXPECT_TRUE(covers(d.rects, {0, 0, 45, 40}));
  EXPECT_TRUE(covers(d.rects, {360, 0, 400, 45}));
}

TEST(FrameDamage, NearbyChangesAreJoinedWhereThatCostsLessThanAnotherPass) {
  // Two 20x20 draws 4 px apart: joining adds 80 pixels, far less than a pass.
  const FrameDamage near = compareFrames({at(1, 0, 0, 20, 20), at(2, 24, 0, 20, 20)},
                                         {at(3, 0, 0, 20, 20), at(4, 24, 0, 20, 20)}, kRectCost);
  ASSERT_EQ(near.rects.size(), 1u);
  EXPECT_EQ(near.rects[0], (Rect{0, 0, 44, 20}));
  // The same far apart stay two.
  const FrameDamage far =
      compareFrames({at(1, 0, 0, 20, 20), at(2, 400, 0, 20, 20)}, {at(3, 0, 0, 20, 20), at(4, 400, 0, 20, 20)}, kRectCost);
  EXPECT_EQ(far.rects.size(), 2u);
}

}  // namespace
