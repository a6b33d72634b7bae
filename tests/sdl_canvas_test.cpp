// The SDL canvas drawn into an offscreen software target and read back pixel
// by pixel. The software rasteriser snaps vertices to whole pixels, so checks
// stay a couple of pixels clear of shape edges.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/render/affine2.h"

namespace eng::sdl {
namespace {

const std::string kFontPath = std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf";
constexpr int kSide = 200;
constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};

// Picture units are pixels, origin at the centre, y up.
Affine2 centredYUp() { return Affine2{1, 0, 0, -1, kSide / 2.0f, kSide / 2.0f}; }

// Screen pixel of a picture point under centredYUp().
struct Pixel {
  int x, y;
};
// The inverse of nothing but the same mapping as centredYUp(): at(40, 50) is pixel (140, 50), and
// at(40, -50) is pixel (140, 150).
Pixel at(float x, float y) {
  return {static_cast<int>(kSide / 2 + x), static_cast<int>(kSide / 2 - y)};
}

// Each test starts with a black target and an identity object on the centred map. The members'
// order matters: fonts_ and canvas_ are built from target_'s renderer, and canvas_ also from
// fonts_.
class SdlCanvasTest : public ::testing::Test {
 protected:
  SdlCanvasTest() : fonts_(target_.renderer(), kFontPath), canvas_(target_.renderer(), fonts_) {
    canvas_.setBaseTransform(centredYUp());
    target_.clear(kBlack);
    canvas_.beginObject(Affine2::identity());
  }
  Color pixel(Pixel p) const { return target_.pixel(p.x, p.y); }
  // Red alone is enough for white on black. The threshold leaves out the half-covered pixels of a
  // softened edge.
  bool lit(Pixel p) const { return pixel(p).r > 200; }
  // Counts pixels in [x0, x1) by [y0, y1), in screen pixels with y down. Even a faintly touched
  // pixel counts, so a result of 0 means exactly black throughout.
  int litCount(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += target_.pixel(x, y) != kBlack;
    return count;
  }

  OffscreenTarget target_{kSide, kSide};
  FontCache fonts_;
  SdlCanvas canvas_;
};

TEST(Affine2Test, ComposesLikeADrawingContext) {
  // translate then rotate: the rotation acts on the point first.
  const Affine2 m = Affine2::translation({10, 0}).rotated(90);
  // (1, 0) turns to (0, 1) and then moves to (10, 1). In the other order it would move to (11, 0)
  // and turn to (0, 11).
  const Vec2 p = m.apply({1, 0});
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  const Vec2 back = m.inverse().apply(p);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
  EXPECT_EQ(Affine2::scaling({0, 2}).inverse(), Affine2::identity());  // singular
}

TEST_F(SdlCanvasTest, TargetAndFontOpen) {
  ASSERT_TRUE(target_.ok()) << target_.error();
  EXPECT_TRUE(canvas_.ok()) << canvas_.error();
  EXPECT_EQ(canvas_.error(), "");
}

TEST_F(SdlCanvasTest, ShapesLandWhereTheTransformPutsThem) {
  struct Case {
    const char* name;
    Affine2 objectToWorld;
    void (*draw)(Canvas&);
    Pixel inside, outside;
  };
  // Rectangles are given by centre and size, so the first covers x 30 to 50 and y 40 to 60, and
  // its outside point is the mirror image that would be lit if y were not flipped. For the scaled
  // object the centre 10 becomes 40, and the outside point is where it would be unscaled. The
  // arc's points both lie about 49.5 from the centre, between its radii 40 and 60, but at 45 and
  // 135 degrees.
  const Case cases[] = {
      {"rect, y up", {}, [](Canvas& c) { c.fillRect({40, 50}, {20, 20}, kWhite); },
       at(40, 50), at(40, -50)},
      {"circle", {}, [](Canvas& c) { c.fillCircle({-50, -30}, 12, kWhite); }, at(-50, -30),
       at(-50, -50)},
      {"object moved", Affine2::translation({-60, 0}),
       [](Canvas& c) { c.fillRect({0, 0}, {16, 16}, kWhite); }, at(-60, 0), at(0, 0)},
      {"object scaled", Affine2::scaling({4, 4}),
       [](Canvas& c) { c.fillRect({10, 0}, {4, 4}, kWhite); }, at(40, 0), at(10, 0)},
      {"translate in picture", {},
       [](Canvas& c) {
         c.translate({0, 70});
         c.fillEllipse({0, 0}, {30, 6}, kWhite);
       },
       at(25, 70), at(0, 60)},
      {"quarter arc", {},
       [](Canvas& c) { c.fillArc({0, 0}, 40, 60, 0, 90, kWhite); }, at(35, 35), at(-35, 35)},
      {"triangle", {},
       [](Canvas& c) { c.fillTriangle({0, 0}, {60, 0}, {0, 60}, kWhite); }, at(12, 12),
       at(45, 45)},
      {"line", {}, [](Canvas& c) { c.strokeLine({-80, -80}, {80, -80}, 6, kWhite); },
       at(70, -80), at(70, -88)},
      {"ring", {}, [](Canvas& c) { c.strokeCircle({0, 0}, 50, 8, kWhite); }, at(0, -50),
       at(0, 0)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    target_.clear(kBlack);
    // The cases share one canvas, so the test also relies on this call to drop the translation
    // that one of the pictures leaves behind.
    canvas_.beginObject(test.objectToWorld);
    test.draw(canvas_);
    EXPECT_TRUE(lit(test.inside));
    EXPECT_EQ(pixel(test.outside), kBlack);
  }
}

TEST_F(SdlCanvasTest, RotatedThinRectDrawsAlongTheRotatedAxis) {
  canvas_.push();
  canvas_.rotate(45);  // counter-clockwise on screen
  canvas_.fillRect({0, 0}, {160, 6}, kWhite);
  canvas_.pop();
  // (40, 40) is about 57 units along the turned axis, inside the half length of 80. (40, -40)
  // below would be lit if the turn went clockwise.
  EXPECT_TRUE(lit(at(40, 40)));
  EXPECT_TRUE(lit(at(-40, -40)));
  EXPECT_EQ(pixel(at(40, -40)), kBlack);
  EXPECT_EQ(pixel(at(60, 0)), kBlack);  // where the unrotated rect would be

  // pop() restored the unrotated map.
  canvas_.fillRect({0, 70}, {160, 6}, kWhite);
  EXPECT_TRUE(lit(at(60, 70)));
}

TEST_F(SdlCanvasTest, EdgesFadeOverAboutOnePixel) {
  canvas_.fillCircle({0, 0}, 50, kWhite);
  // On the centre row the circle's edge is crossed at right angles, near columns 50 and 150, so
  // the row shows the true width of the fade.
  const int row = at(0, 0).y;
  int partial = 0;
  for (int x = 0; x < kSide; ++x) {
    const int r = target_.pixel(x, row).r;
    // Nearly black and nearly white pixels are left out, so rounding in the blend does not count
    // as a softened edge.
    partial += r > 20 && r < 235;
  }
  EXPECT_GE(partial, 2);  // one softened pixel at each side
  EXPECT_LE(partial, 4);
}

TEST_F(SdlCanvasTest, ClipLimitsFillsAndNestsAndPopsBack) {
  canvas_.pushClip({-10, 0}, {100, 200});  // x in [-60, 40]
  canvas_.fillRect({0, 50}, {200, 20}, kWhite);
  canvas_.pushClip({-60, 0}, {80, 200});  // [-100, -20], intersected: [-60, -20]
  canvas_.fillRect({0, 0}, {200, 20}, kWhite);
  canvas_.popClip();
  canvas_.popClip();
  canvas_.fillRect({0, -50}, {200, 20}, kWhite);

  EXPECT_TRUE(lit(at(30, 50)));
  EXPECT_EQ(pixel(at(50, 50)), kBlack);
  EXPECT_EQ(pixel(at(-70, 50)), kBlack);
  // The points on this bar tell intersection from replacement: x = -80 is inside the inner clip
  // only, x = -10 inside the outer one only, and both must stay black.
  EXPECT_TRUE(lit(at(-40, 0)));
  EXPECT_EQ(pixel(at(-80, 0)), kBlack);
  EXPECT_EQ(pixel(at(-10, 0)), kBlack);
  EXPECT_TRUE(lit(at(60, -50)));  // unclipped again
}

TEST_F(SdlCanvasTest, PopDropsClipsPushedSinceThePush) {
  canvas_.pushClip({-50, 0}, {100, 200});  // left half
  canvas_.push();
  canvas_.pushClip({-50, 0}, {20, 200});
  canvas_.pop();
  canvas_.fillRect({0, 20}, {200, 20}, kWhite);
  canvas_.popClip();  // the left half's, not the one the pop dropped
  canvas_.fillRect({0, -20}, {200, 20}, kWhite);
  // x = -20 is in the left half but outside the inner clip of [-60, -40], so it is lit only if
  // pop() dropped that clip. x = 20 stays black only if the outer clip survived it.
  EXPECT_TRUE(lit(at(-20, 20)));
  EXPECT_EQ(pixel(at(20, 20)), kBlack);
  EXPECT_TRUE(lit(at(60, -20)));

  canvas_.pushClip({0, 0}, {0, 0});  // empty: nothing draws, text included
  canvas_.fillRect({0, 50}, {200, 20}, kWhite);
  canvas_.text("Hi", {0, -60}, TextStyle{30, kWhite});
  canvas_.popClip();
  // Rows 0 to 64 would hold the rectangle and rows 140 to 199 the text. The rows between are left
  // out because the two bars drawn earlier are there.
  EXPECT_EQ(litCount(0, 0, kSide, at(0, 35).y), 0);
  EXPECT_EQ(litCount(0, at(0, -40).y, kSide, kSide), 0);
}

TEST_F(SdlCanvasTest, OpacityScalesAlphaUntilPop) {
  canvas_.push();
  canvas_.setOpacity(0.5f);
  canvas_.setOpacity(0.5f);  // relative to the push, not compounding
  canvas_.fillRect({-50, 0}, {40, 40}, kWhite);
  canvas_.pop();
  canvas_.fillRect({50, 0}, {40, 40}, kWhite);
  canvas_.beginObject({}, 0.25f);
  canvas_.fillRect({0, 60}, {40, 40}, kWhite);

  // White over black shows the alpha directly: 0.5 * 255 is about 128, and 0.25 * 255 about 64.
  // Compounded opacity would give 64 here as well.
  EXPECT_NEAR(pixel(at(-50, 0)).r, 128, 3);
  EXPECT_EQ(pixel(at(50, 0)).r, 255);
  // Here the quarter comes from beginObject's own opacity.
  EXPECT_NEAR(pixel(at(0, 60)).r, 64, 3);
}

TEST_F(SdlCanvasTest, GradientRunsFromTopToBottom) {
  canvas_.fillGradientRect({0, 0}, {120, 160}, 20, {255, 0, 0, 255}, {0, 0, 255, 255});
  const Color top = pixel(at(0, 70));
  const Color middle = pixel(at(0, 0));
  const Color bottom = pixel(at(0, -70));
  // The samples lie 10 units inside the 160 high rectangle, a sixteenth of the way along: red is
  // about 239 and blue about 16 at the top, and the reverse at the bottom.
  EXPECT_GT(top.r, 220);
  EXPECT_LT(top.b, 35);
  EXPECT_GT(bottom.b, 220);
  EXPECT_LT(bottom.r, 35);
  EXPECT_NEAR(middle.r, 128, 12);
  EXPECT_NEAR(middle.b, 128, 12);
}

TEST_F(SdlCanvasTest, TextDrawsNearItsAnchorInItsColour) {
  canvas_.text("Swing", {0, 40}, TextStyle{40, {255, 220, 0, 255}});
  // Rows 38 to 81, which is 22 units to either side of the anchor's height.
  const int band = litCount(0, at(0, 62).y, kSide, at(0, 18).y);
  EXPECT_GT(band, 200);
  EXPECT_EQ(litCount(0, at(0, 10).y, kSide, kSide), 0);  // nothing far below the line
  int yellow = 0;
  for (int x = 0; x < kSide; ++x) {
    const Color c = target_.pixel(x, at(0, 40).y);
    yellow += c.r > 200 && c.g > 180 && c.b == 0;  // tinted, not white
  }
  EXPECT_GT(yellow, 5);
}

TEST_F(SdlCanvasTest, AlignmentPlacesTheLineAroundItsAnchor) {
  struct Case {
    TextAlign align;
    bool leftOfAnchor, rightOfAnchor;
  };
  for (const Case test : {Case{TextAlign::Left, false, true}, Case{TextAlign::Center, true, true},
                          Case{TextAlign::Right, true, false}}) {
    SCOPED_TRACE(static_cast<int>(test.align));
    target_.clear(kBlack);
    canvas_.text("Meter", {10, 0}, TextStyle{30, kWhite, test.align});
    const int top = at(0, 20).y, bottom = at(0, -20).y;
    // Columns within two units of the anchor at x = 10 are skipped, so a glyph edge that just
    // touches it does not decide the result. The limit of 50 pixels also lets a small overhang
    // pass.
    EXPECT_EQ(litCount(0, top, at(8, 0).x, bottom) > 50, test.leftOfAnchor);
    EXPECT_EQ(litCount(at(12, 0).x, top, kSide, bottom) > 50, test.rightOfAnchor);
  }
}

TEST_F(SdlCanvasTest, RotatedTextTurnsWithTheCanvas) {
  canvas_.rotate(90);
  canvas_.text("IIIIIIII", {0, 0}, TextStyle{20, kWhite});
  // Upright the line would be wide and short; turned, it is tall and narrow.
  EXPECT_GT(litCount(at(-12, 0).x, 0, at(12, 0).x, kSide), 100);
  // Columns 0 to 79 around the centre row, where an unturned line would reach out to the left.
  EXPECT_EQ(litCount(0, at(0, 12).y, at(-20, 0).x, at(0, -12).y), 0);
}

TEST_F(SdlCanvasTest, OutlineDrawsBeneathTheFill) {
  TextStyle style{60, kWhite};
  style.outline = {255, 0, 0, 255};
  style.outlineWidth = 4;
  canvas_.text("O", {0, 0}, style);
  int red = 0, white = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Color c = target_.pixel(x, y);
      // Pixels blended between outline and fill have a green between these limits and count as
      // neither.
      red += c.r > 200 && c.g < 60;
      white += c.r > 200 && c.g > 200;
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 100);
}

TEST_F(SdlCanvasTest, TextWidthGrowsWithLengthAndSize) {
  const float one = canvas_.textWidth("W", 40);
  const float three = canvas_.textWidth("WWW", 40);
  EXPECT_GT(one, 10);
  // The slack of a fifth of a letter leaves room for spacing between letters and for rounding.
  EXPECT_NEAR(three, 3 * one, one * 0.2f);
  // Double the size should give double the width; five percent allows for the sizes being laid out
  // separately.
  EXPECT_NEAR(canvas_.textWidth("WWW", 80), 2 * three, three * 0.05f);
  EXPECT_EQ(canvas_.textWidth("", 40), 0);
}

TEST(FontCacheTest, KeepsAtMostItsCapacityMostRecentFirst) {
  OffscreenTarget target(16, 16);
  FontCache fonts(target.renderer(), kFontPath, 3);
  ASSERT_TRUE(fonts.ok()) << fonts.error();
  const TextImage* a = fonts.render("a", 24);
  ASSERT_NE(a, nullptr);
  // Kept only to compare: the same texture pointer means the line came from the cache and was not
  // drawn again. It is never dereferenced.
  const SDL_Texture* aTexture = a->texture;
  fonts.render("b", 24);
  fonts.render("c", 24);
  EXPECT_EQ(fonts.render("a", 24)->texture, aTexture);  // hit: "a" is newest again
  fonts.render("d", 24);                                // evicts "b", the oldest
  EXPECT_EQ(fonts.cachedLines(), 3u);
  // By order of insertion "a" would have been the one to go when "d" came in. That it is still
  // here shows that use decides, not age.
  EXPECT_EQ(fonts.render("a", 24)->texture, aTexture);
  EXPECT_NE(fonts.render("a", 24, 2)->texture, aTexture);  // outlined is its own line
  EXPECT_EQ(fonts.render("", 24), nullptr);
}

TEST(FontCacheTest, PixelSizeCoversTheScreenHeight) {
  OffscreenTarget target(16, 16);
  FontCache fonts(target.renderer(), kFontPath);
  ASSERT_TRUE(fonts.ok()) << fonts.error();
  for (const float screen : {6.0f, 17.0f, 40.0f, 150.0f}) {
    const int size = fonts.pixelSizeFor(screen);
    // The chosen size has to be at least as tall as the text on screen, less one pixel for
    // rounding, so that glyphs are shrunk to fit and not blown up.
    EXPECT_GE(static_cast<float>(fonts.metrics(size).capToDescender()), screen - 1) << screen;
  }
  // A height beyond the whole list falls back to its last size.
  EXPECT_EQ(fonts.pixelSizeFor(1e6f), FontCache::pixelSizes().back());
}

TEST(SdlCanvasFontTest, MissingFontIsReportedAndOnlyTextIsLost) {
  OffscreenTarget target(64, 64);
  FontCache fonts(target.renderer(), "/no/such/font.ttf");
  // The base transform puts the origin at the centre of the 64 by 64 target, so pixel (32, 32) is
  // where both the text and the rectangle are aimed. It stays black after the text and turns white
  // with the rectangle.
  SdlCanvas canvas(target.renderer(), fonts, Affine2::translation({32, 32}));
  EXPECT_FALSE(fonts.ok());
  EXPECT_FALSE(canvas.ok());
  EXPECT_NE(canvas.error().find("/no/such/font.ttf"), std::string::npos) << canvas.error();

  target.clear(kBlack);
  canvas.text("Hello", {0, 0}, TextStyle{20, kWhite});
  EXPECT_EQ(target.pixel(32, 32), kBlack);
  EXPECT_GT(canvas.textWidth("Hello", 20), canvas.textWidth("He", 20));  // layouts still work
  canvas.fillRect({0, 0}, {20, 20}, kWhite);
  EXPECT_EQ(target.pixel(32, 32), kWhite);
}

TEST(ScreenshotTest, SavedPngReadsBackWithTheTargetSize) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string shot = (dir / "sdl_canvas_test_shot.png").string();
  const std::string read = (dir / "sdl_canvas_test_read.png").string();
  OffscreenTarget target(90, 160);
  ASSERT_TRUE(target.ok()) << target.error();
  target.clear({10, 200, 30, 255});

  std::string error;
  ASSERT_TRUE(target.savePng(shot, &error)) << error;
  // The same picture is saved by two routes, from the target and from its renderer, and both files
  // must pass the same checks.
  ASSERT_TRUE(savePng(target.renderer(), read, &error)) << error;  // through the renderer
  for (const std::string& path : {shot, read}) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
    // A PNG may load in another pixel layout. After the conversion the bytes run red, green, blue,
    // alpha, so index 1 is green.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 90);
    EXPECT_EQ(image->h, 160);
    EXPECT_EQ(static_cast<const Uint8*>(image->pixels)[1], 200) << path;  // green of (0, 0)
    SDL_FreeSurface(image);
    std::filesystem::remove(path);
  }
}

TEST(ScreenshotTest, FailuresSayWhere) {
  OffscreenTarget target(8, 8);
  std::string error;
  EXPECT_FALSE(target.savePng("/no/such/dir/shot.png", &error));
  EXPECT_NE(error.find("/no/such/dir/shot.png"), std::string::npos) << error;
  // A null renderer is reported as an error that names the function, since there is no path
  // problem to name.
  EXPECT_FALSE(savePng(nullptr, "x.png", &error));
  EXPECT_NE(error.find("savePng"), std::string::npos);

  // A target with no width is refused, and its error carries the size that was asked for.
  const OffscreenTarget empty(0, 10);
  EXPECT_FALSE(empty.ok());
  EXPECT_NE(empty.error().find("0x10"), std::string::npos) << empty.error();
}

}  // namespace
}  // namespace eng::sdl
