// The window keeps its last frame and redraws only what changed. Through
// whole scripted runs of the real game, every few frames, the kept frame
// must be exactly, pixel for pixel, the frame a full redraw paints; and a
// frame that shows what the last one showed draws nothing at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/art/pictures.h"
#include "engine/backend/sdl/frame_painter.h"
#include "engine/core/log.h"
#include "engine/render/picture.h"
#include "tests/kit/game_harness.h"
#include "tests/kit/offscreen_gl.h"

namespace {

// An odd, not quite portrait target: letterbox bars on two sides and a
// scale that puts shapes between pixels.
constexpr int kWidth = 523, kHeight = 917;

struct ScriptedRun {
  const char* name;
  int scene;
  std::optional<float> autoplay;
  long long frames;
  int compareEvery;
  // Input at given frames (a click on a button, a tap).
  std::function<void(kit::GameHarness&, long long frame)> input;
};

class KeptFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.ok()) GTEST_SKIP() << gl_.error();
    ASSERT_TRUE(keepingGl_.ok() && referenceGl_.ok()) << keepingGl_.error() << referenceGl_.error();
    content::registerPictures(pictures_);
    log_.setSink(nullptr);
  }

  // The first pixel at which the two frames differ, as text; empty when none.
  static std::string firstDifference(const std::vector<eng::Color>& a, const std::vector<eng::Color>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) {
        char text[128];
        std::snprintf(text, sizeof text, "pixel (%zu, %zu): kept %d,%d,%d, redrawn %d,%d,%d", i % kWidth, i / kWidth,
                      a[i].r, a[i].g, a[i].b, b[i].r, b[i].g, b[i].b);
        return text;
      }
    }
    return a.size() == b.size() ? "" : "sizes differ";
  }

  kit::OffscreenGl gl_{kWidth, kHeight};
  kit::OffscreenGl keepingGl_{kWidth, kHeight};
  kit::OffscreenGl referenceGl_{kWidth, kHeight};
  eng::PictureLibrary pictures_;
  eng::Log log_;
};

TEST_F(KeptFrame, MatchesAFullRedrawThroughScriptedRuns) {
  const ScriptedRun runs[] = {
      {"home left alone", 0, std::nullopt, 240, 7, nullptr},
      {"home through settings, store and level select", 0, std::nullopt, 420, 5,
       [](kit::GameHarness& g, long long f) {
         if (f == 30) g.click("HomeCanvas/SettingBtn");
         if (f == 90) g.back();
         if (f == 150) g.click("HomeCanvas/StoreBtn");
         if (f == 240) g.back();
         if (f == 300) g.click("HomeCanvas/LevelBtn");
       }},
      {"game scene under autoplay", 1, 0.8f, 1500, 11, nullptr},
  };
  for (const ScriptedRun& run : runs) {
    SCOPED_TRACE(run.name);
    kit::GameHarness game({.scene = run.scene, .seed = 3, .autoplay = run.autoplay});
    // The frame kept in a texture of its own, the frame kept in a target
    // never cleared (as a back buffer that is never swapped), and the
    // reference, each on a GL target of its own.
    eng::sdl::FramePainter inTexture(gl_.renderer(), pictures_, log_, SWING_CONTENT_DIR);
    eng::sdl::FramePainter inTarget(keepingGl_.renderer(), pictures_, log_, SWING_CONTENT_DIR);
    eng::sdl::FramePainter whole(referenceGl_.renderer(), pictures_, log_, SWING_CONTENT_DIR);
    ASSERT_TRUE(inTexture.ok()) << inTexture.error();
    inTarget.setTargetKeepsFrame(true);
    whole.setFullRedraw(true);
    int compared = 0;
    long long copied = 0, repainted = 0;
    for (long long f = 0; f < run.frames; ++f) {
      if (run.input) run.input(game, f);
      game.frame();
      // The reference draws every frame too, so its cached layers come and
      // go on the same frames as a window's would.
      inTexture.draw(game.world(), kWidth, kHeight);
      inTarget.draw(game.world(), kWidth, kHeight);
      referenceGl_.clear({0, 255, 0, 255});
      whole.draw(game.world(), kWidth, kHeight);
      copied += inTexture.lastCopiedPixels() + inTarget.lastCopiedPixels();
      repainted += inTexture.lastUnderlayPaintedPixels() + inTarget.lastUnderlayPaintedPixels();
      if (f % run.compareEvery != 0) continue;
      const std::vector<eng::Color> redrawn = referenceGl_.pixels();
      gl_.clear({255, 0, 255, 255});
      inTexture.show();
      ASSERT_EQ(firstDifference(gl_.pixels(), redrawn), "") << "kept in a texture, frame " << f;
      ASSERT_EQ(firstDifference(keepingGl_.pixels(), redrawn), "") << "kept in the target, frame " << f;
      ++compared;
    }
    EXPECT_GT(compared, 10);
    // The match must hold where damaged places start from the kept copy of
    // the still scene, and where that copy is painted again as things stop
    // and start moving.
    EXPECT_GT(copied, 0);
    EXPECT_GT(repainted, 0);
  }
}

TEST_F(KeptFrame, AnUnchangedFrameDrawsNothingAndAChangeOnlyItsPlace) {
  kit::GameHarness game({.scene = 1, .seed = 3, .autoplay = std::nullopt});
  eng::sdl::FramePainter kept(gl_.renderer(), pictures_, log_, SWING_CONTENT_DIR);
  const long long whole = static_cast<long long>(kWidth) * kHeight;
  game.frame();
  EXPECT_TRUE(kept.draw(game.world(), kWidth, kHeight));
  EXPECT_EQ(kept.lastDrawnPixels(), whole) << "the first frame is drawn whole";
  // Still pictures are kept as textures from their second frame on, which
  // changes their last bits: that frame may draw again.
  kept.draw(game.world(), kWidth, kHeight);
  // The same world again: nothing to draw, nothing to show.
  EXPECT_FALSE(kept.draw(game.world(), kWidth, kHeight));
  EXPECT_EQ(kept.lastDrawnPixels(), 0);
  EXPECT_TRUE(kept.lastDamage().empty());
  // The arrow swings: some of the frame, far from all of it.
  game.frames(3);
  EXPECT_TRUE(kept.draw(game.world(), kWidth, kHeight));
  EXPECT_GT(kept.lastDrawnPixels(), 0);
  EXPECT_LT(kept.lastDrawnPixels(), whole / 4);
  // A new size starts over.
  EXPECT_TRUE(kept.draw(game.world(), kWidth - 1, kHeight));
  EXPECT_EQ(kept.lastDrawnPixels(), static_cast<long long>(kWidth - 1) * kHeight);
}

}  // namespace
