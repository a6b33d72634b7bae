// The plan for drawing damaged places from a kept copy of the still scene:
// which tiles are painted into the copy, and which passes start from it.
// What the copy holds is known only by the looks of the draws painted into
// it, so a change under what moves must never be shown from the old copy.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/still_underlay.h"

namespace {

using eng::sdl::StillUnderlay;
using Item = StillUnderlay::Item;
using Rect = StillUnderlay::Rect;

constexpr int kTile = StillUnderlay::kTilePixels;

Item draw(std::uint64_t look, std::size_t order, Rect bounds, Rect covers = {}) {
  Item item;
  item.look = look;
  item.order = order;
  item.bounds = bounds;
  item.covers = covers;
  return item;
}

// A 2x2-tile target: an opaque background over all of it, a still disc in
// the top-left tile and, over the disc, a part that moves every frame.
struct Scene {
  Rect whole{0, 0, 2 * kTile, 2 * kTile};
  Rect disc{10, 10, 50, 50};
  Rect mover{20, 20, 30, 30};
  std::uint64_t discLook = 2;
  std::vector<Item> frame(std::uint64_t moverLook) const {
    return {draw(1, 0, whole, whole), draw(discLook, 1, disc), draw(moverLook, 2, mover)};
  }
};

bool inside(const Rect& r, const Rect& outer) {
  return r.x0 >= outer.x0 && r.y0 >= outer.y0 && r.x1 <= outer.x1 && r.y1 <= outer.y1;
}

TEST(StillUnderlay, AStillStackIsPaintedOnceThenCopiedUnderWhatMoves) {
  Scene scene;
  StillUnderlay still;
  still.reset(scene.whole.x1, scene.whole.y1);
  std::uint64_t look = 100;
  // While the stack is young, the damage is drawn as before: from the
  // background, which covers it, up.
  for (int f = 0; f < StillUnderlay::kStillFrames; ++f) {
    const std::vector<Item> frame = scene.frame(look++);
    still.observe(frame);
    const StillUnderlay::Plan plan = still.plan(frame, {scene.mover});
    EXPECT_TRUE(plan.builds.empty()) << "frame " << f;
    ASSERT_EQ(plan.passes.size(), 1u);
    EXPECT_FALSE(plan.passes[0].copy);
    EXPECT_FALSE(plan.passes[0].backdrop) << "the background covers it";
    EXPECT_EQ(plan.passes[0].shownFrom, 0u);
  }
  // Once the background and the disc have held still, their tile is
  // painted into the copy (up to the mover), and the pass starts from it.
  std::vector<Item> frame = scene.frame(look++);
  still.observe(frame);
  StillUnderlay::Plan plan = still.plan(frame, {scene.mover});
  ASSERT_EQ(plan.builds.size(), 1u);
  EXPECT_EQ(plan.builds[0].rect, (Rect{0, 0, kTile, kTile}));
  EXPECT_FALSE(plan.builds[0].backdrop);
  EXPECT_EQ(plan.builds[0].shownFrom, 0u);
  EXPECT_EQ(plan.builds[0].shownBefore, 2u);
  ASSERT_EQ(plan.passes.size(), 1u);
  EXPECT_TRUE(plan.passes[0].copy);
  EXPECT_EQ(plan.passes[0].rect, scene.mover);
  EXPECT_EQ(plan.passes[0].shownFrom, 2u) << "only the mover is drawn over the copy";
  // The next frames copy it without painting it again.
  for (int f = 0; f < 3; ++f) {
    frame = scene.frame(look++);
    still.observe(frame);
    plan = still.plan(frame, {scene.mover});
    EXPECT_TRUE(plan.builds.empty());
    ASSERT_EQ(plan.passes.size(), 1u);
    EXPECT_TRUE(plan.passes[0].copy);
    EXPECT_EQ(plan.passes[0].shownFrom, 2u);
  }
}

TEST(StillUnderlay, ADrawUnderWhatMovesThatChangesIsNeverShownFromTheOldCopy) {
  Scene scene;
  StillUnderlay still;
  still.reset(scene.whole.x1, scene.whole.y1);
  std::uint64_t look = 100;
  for (int f = 0; f <= StillUnderlay::kStillFrames; ++f) {
    const std::vector<Item> frame = scene.frame(look++);
    still.observe(frame);
    still.plan(frame, {scene.mover});
  }
  // The disc changes colour: the copy holds the old one.
  scene.discLook = 3;
  for (int f = 0; f < StillUnderlay::kStillFrames; ++f) {
    const std::vector<Item> frame = scene.frame(look++);
    still.observe(frame);
    const StillUnderlay::Plan plan = still.plan(frame, {scene.disc});
    for (const StillUnderlay::Pass& pass : plan.passes) {
      EXPECT_FALSE(pass.copy && pass.shownFrom > 1) << "the changed disc would not be drawn, frame " << f;
      EXPECT_FALSE(pass.copy && plan.builds.empty()) << "copied from what the old disc left, frame " << f;
    }
  }
  // Still again: painted once more with the new disc, then copied.
  const std::vector<Item> frame = scene.frame(look++);
  still.observe(frame);
  const StillUnderlay::Plan plan = still.plan(frame, {scene.mover});
  EXPECT_EQ(plan.builds.size(), 1u);
  ASSERT_EQ(plan.passes.size(), 1u);
  EXPECT_TRUE(plan.passes[0].copy);
}

// A small draw that holds still for a while over the disc (a spark
// passing, the end of a turning streak) is drawn over the copy, not kept in
// it: kept, its going would cost the whole tile painted again.
TEST(StillUnderlay, ASmallStillDrawComesAndGoesWithoutPaintingTheTileAgain) {
  Scene scene;
  const Rect spark{30, 12, 38, 20};
  StillUnderlay still;
  still.reset(scene.whole.x1, scene.whole.y1);
  std::uint64_t look = 100;
  const auto frameWith = [&](bool withSpark) {
    std::vector<Item> frame = scene.frame(look++);
    frame[2].order = 3;
    if (withSpark) frame.insert(frame.begin() + 2, draw(7, 2, spark));
    return frame;
  };
  int builds = 0;
  for (int f = 0; f < 3 * StillUnderlay::kStillFrames; ++f) {
    const std::vector<Item> frame = frameWith(f < 2 * StillUnderlay::kStillFrames);
    still.observe(frame);
    const StillUnderlay::Plan plan = still.plan(frame, {scene.mover});
    builds += static_cast<int>(plan.builds.size());
    for (const StillUnderlay::Build& b : plan.builds) EXPECT_LE(b.shownBefore, 2u) << "the spark kept, frame " << f;
    if (f > StillUnderlay::kStillFrames) {
      ASSERT_EQ(plan.passes.size(), 1u);
      EXPECT_TRUE(plan.passes[0].copy) << "frame " << f;
      EXPECT_EQ(plan.passes[0].shownFrom, 2u) << "the spark and the mover are drawn over the copy, frame " << f;
    }
  }
  EXPECT_EQ(builds, 1) << "the background and the disc, painted once";
}

TEST(StillUnderlay, PassesCoverTheDamageExactlyOnceInFewPieces) {
  // The disc's tile holds more than the background; the other tiles hold
  // nothing worth copying (the background covers them anyway).
  Scene scene;
  scene.disc = {10, 10, 60, 60};
  struct Case {
    const char* name;
    std::vector<Rect> damage;
    std::size_t mostPasses;
  };
  const Case cases[] = {
      {"inside one tile", {{12, 14, 40, 33}}, 1},
      {"across all four tiles", {{30, 30, 100, 110}}, 3},
      {"two apart", {{5, 5, 20, 20}, {70, 90, 120, 128}}, 2},
      {"the whole target", {{0, 0, 2 * kTile, 2 * kTile}}, 3},
      {"on the tile edges", {{kTile - 1, kTile - 1, kTile + 1, kTile + 1}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StillUnderlay still;
    still.reset(scene.whole.x1, scene.whole.y1);
    StillUnderlay::Plan plan;
    for (int f = 0; f <= StillUnderlay::kStillFrames + 1; ++f) {
      const std::vector<Item> frame = scene.frame(100 + f);
      still.observe(frame);
      plan = still.plan(frame, c.damage);
    }
    EXPECT_LE(plan.passes.size(), c.mostPasses);
    for (std::size_t i = 0; i < plan.passes.size(); ++i) {
      const Rect& p = plan.passes[i].rect;
      EXPECT_FALSE(p.empty());
      bool inOne = false;
      for (const Rect& d : c.damage) inOne = inOne || inside(p, d);
      EXPECT_TRUE(inOne) << "pass " << i << " reaches outside the damage";
      for (std::size_t j = i + 1; j < plan.passes.size(); ++j)
        EXPECT_FALSE(p.overlaps(plan.passes[j].rect)) << "passes " << i << " and " << j << " overlap";
      // A copy only where the disc's tile is.
      if (plan.passes[i].copy) {
        EXPECT_TRUE(inside(p, Rect{0, 0, kTile, kTile}));
      }
    }
    for (const Rect& d : c.damage)
      for (int y = d.y0; y < d.y1; ++y)
        for (int x = d.x0; x < d.x1; ++x) {
          int covering = 0;
          for (const StillUnderlay::Pass& pass : plan.passes)
            covering += x >= pass.rect.x0 && x < pass.rect.x1 && y >= pass.rect.y0 && y < pass.rect.y1;
          ASSERT_EQ(covering, 1) << "pixel (" << x << ", " << y << ")";
        }
  }
}

}  // namespace
