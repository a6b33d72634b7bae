// The SDL canvas drawn into an offscreen software target and read back pixel
// by pixel. The software rasteriser snaps vertices to whole pixels, so checks
// stay a couple of pixels clear of shape edges. Cached layers need a renderer
// with render targets and custom blending: those tests draw through GL on
// SDL's offscreen video driver, and skip where that cannot be had.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/frame_damage.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/render/affine2.h"
#include "tests/kit/offscreen_gl.h"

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
Pixel at(float x, float y) {
  return {static_cast<int>(kSide / 2 + x), static_cast<int>(kSide / 2 - y)};
}

class SdlCanvasTest : public ::testing::Test {
 protected:
  SdlCanvasTest() : fonts_(target_.renderer(), kFontPath), canvas_(target_.renderer(), fonts_) {
    canvas_.setBaseTransform(centredYUp());
    target_.clear(kBlack);
    canvas_.beginObject(Affine2::identity());
  }
  Color pixel(Pixel p) const { return target_.pixel(p.x, p.y); }
  bool lit(Pixel p) const { return pixel(p).r > 200; }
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
  EXPECT_TRUE(canvas_.status().ok()) << canvas_.status().error().text();
}

TEST_F(SdlCanvasTest, ShapesLandWhereTheTransformPutsThem) {
  struct Case {
    const char* name;
    Affine2 objectToWorld;
    void (*draw)(Canvas&);
    Pixel inside, outside;
  };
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
  const int row = at(0, 0).y;
  int partial = 0;
  for (int x = 0; x < kSide; ++x) {
    const int r = target_.pixel(x, row).r;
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
  EXPECT_TRUE(lit(at(-20, 20)));
  EXPECT_EQ(pixel(at(20, 20)), kBlack);
  EXPECT_TRUE(lit(at(60, -20)));

  canvas_.pushClip({0, 0}, {0, 0});  // empty: nothing draws, text included
  canvas_.fillRect({0, 50}, {200, 20}, kWhite);
  canvas_.text("Hi", {0, -60}, TextStyle{30, kWhite});
  canvas_.popClip();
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

  EXPECT_NEAR(pixel(at(-50, 0)).r, 128, 3);
  EXPECT_EQ(pixel(at(50, 0)).r, 255);
  EXPECT_NEAR(pixel(at(0, 60)).r, 64, 3);
}

TEST_F(SdlCanvasTest, GradientRunsFromTopToBottom) {
  canvas_.fillGradientRect({0, 0}, {120, 160}, 20, {255, 0, 0, 255}, {0, 0, 255, 255});
  const Color top = pixel(at(0, 70));
  const Color middle = pixel(at(0, 0));
  const Color bottom = pixel(at(0, -70));
  EXPECT_GT(top.r, 220);
  EXPECT_LT(top.b, 35);
  EXPECT_GT(bottom.b, 220);
  EXPECT_LT(bottom.r, 35);
  EXPECT_NEAR(middle.r, 128, 12);
  EXPECT_NEAR(middle.b, 128, 12);
}

// The survey of a frame lists, for a long thin curve, boxes along it that
// hold every pixel it draws: where it moves only those are redrawn, not the
// box around the whole curve. A filled shape lists none (its bounds will do).
TEST_F(SdlCanvasTest, ASurveyedArcListsPartsHoldingAllItDrawsAndADiscNone) {
  struct Case {
    const char* name;
    std::function<void(SdlCanvas&)> draw;
    bool parts;
  };
  const Case cases[] = {
      {"a wide arc", [](SdlCanvas& c) { c.fillArc({0, 0}, 84, 90, -20, 200, kWhite); }, true},
      {"a ring", [](SdlCanvas& c) { c.strokeCircle({0, 0}, 85, 6, kWhite); }, true},
      {"a filled disc", [](SdlCanvas& c) { c.fillCircle({0, 0}, 90, kWhite); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target_.clear(kBlack);
    canvas_.beginSurvey(true);  // lists and draws
    canvas_.beginObject(Affine2::identity());
    c.draw(canvas_);
    canvas_.endFrame();
    const SdlCanvas::SurveyedFrame& frame = canvas_.surveyed();
    ASSERT_EQ(frame.items.size(), 1u);
    const SdlCanvas::DrawnItem& item = frame.items[0];
    if (!c.parts) {
      EXPECT_EQ(item.partCount, 0u);
      continue;
    }
    ASSERT_GT(item.partCount, 1u);
    const auto inside = [](const SdlCanvas::PixelRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; };
    long long partArea = 0;
    for (std::uint32_t k = 0; k < item.partCount; ++k) {
      const SdlCanvas::PixelRect& r = frame.parts[item.firstPart + k];
      partArea += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
    }
    EXPECT_LT(partArea, static_cast<long long>(item.bounds.x1 - item.bounds.x0) * (item.bounds.y1 - item.bounds.y0) * 3 / 4);
    int outside = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (target_.pixel(x, y) == kBlack) continue;
        bool held = false;
        for (std::uint32_t k = 0; k < item.partCount && !held; ++k) held = inside(frame.parts[item.firstPart + k], x, y);
        outside += held ? 0 : 1;
      }
    EXPECT_EQ(outside, 0) << "pixels drawn outside every part";
  }
}

TEST_F(SdlCanvasTest, TextDrawsNearItsAnchorInItsColour) {
  canvas_.text("Swing", {0, 40}, TextStyle{40, {255, 220, 0, 255}});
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
    EXPECT_EQ(litCount(0, top, at(8, 0).x, bottom) > 50, test.leftOfAnchor);
    EXPECT_EQ(litCount(at(12, 0).x, top, kSide, bottom) > 50, test.rightOfAnchor);
  }
}

TEST_F(SdlCanvasTest, RotatedTextTurnsWithTheCanvas) {
  canvas_.rotate(90);
  canvas_.text("IIIIIIII", {0, 0}, TextStyle{20, kWhite});
  // Upright the line would be wide and short; turned, it is tall and narrow.
  EXPECT_GT(litCount(at(-12, 0).x, 0, at(12, 0).x, kSide), 100);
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
  EXPECT_NEAR(three, 3 * one, one * 0.2f);
  EXPECT_NEAR(canvas_.textWidth("WWW", 80), 2 * three, three * 0.05f);
  EXPECT_EQ(canvas_.textWidth("", 40), 0);
}

TEST(FontCacheTest, KeepsAtMostItsCapacityMostRecentFirst) {
  OffscreenTarget target(16, 16);
  FontCache fonts(target.renderer(), kFontPath, 3);
  ASSERT_TRUE(fonts.status().ok()) << fonts.status().error().text();
  const TextImage* a = fonts.render("a", 24);
  ASSERT_NE(a, nullptr);
  const SDL_Texture* aTexture = a->texture;
  fonts.render("b", 24);
  fonts.render("c", 24);
  fonts.beginFrame();
  EXPECT_EQ(fonts.render("a", 24)->texture, aTexture);  // hit: "a" is newest again
  fonts.render("d", 24);                                // evicts "b", the oldest
  EXPECT_EQ(fonts.cachedLines(), 3u);
  EXPECT_EQ(fonts.render("a", 24)->texture, aTexture);
  EXPECT_NE(fonts.render("a", 24, 2)->texture, aTexture);  // outlined is its own line
  EXPECT_EQ(fonts.render("", 24), nullptr);
}

// Lines are kept by texture bytes too: the least recently used beyond the
// budget go, but never a line the frame being drawn has used.
TEST(FontCacheTest, KeepsWithinItsByteBudgetButNeverEvictsALineOfThisFrame) {
  OffscreenTarget target(16, 16);
  FontCache sizing(target.renderer(), kFontPath);
  ASSERT_TRUE(sizing.status().ok()) << sizing.status().error().text();
  const auto bytesOf = [&sizing](const char* text) {
    const TextImage* image = sizing.render(text, 48);
    return image == nullptr ? 0 : static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4;
  };
  const std::size_t w = bytesOf("WWWW");
  ASSERT_GT(w, 0u);
  EXPECT_EQ(sizing.cachedBytes(), w);

  // Room for "MMMM" and "NNNN" exactly.
  FontCache fonts(target.renderer(), kFontPath, FontCache::kDefaultCapacity, bytesOf("MMMM") + bytesOf("NNNN"));
  const SDL_Texture* a = fonts.render("WWWW", 48)->texture;
  const SDL_Texture* b = fonts.render("MMMM", 48)->texture;
  const SDL_Texture* c = fonts.render("HHHH", 48)->texture;  // this frame's: nothing may go
  EXPECT_EQ(fonts.cachedLines(), 3u);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);

  fonts.beginFrame();
  EXPECT_EQ(fonts.render("MMMM", 48)->texture, b);  // used again: newest
  fonts.render("NNNN", 48);                         // the oldest two, "WWWW" and "HHHH", make room
  EXPECT_EQ(fonts.cachedLines(), 2u);
  EXPECT_LE(fonts.cachedBytes(), fonts.byteBudget());
  EXPECT_EQ(fonts.render("MMMM", 48)->texture, b) << "the line used this frame stays";
}

TEST(FontCacheTest, PixelSizeCoversTheScreenHeight) {
  OffscreenTarget target(16, 16);
  FontCache fonts(target.renderer(), kFontPath);
  ASSERT_TRUE(fonts.status().ok()) << fonts.status().error().text();
  for (const float screen : {6.0f, 17.0f, 40.0f, 150.0f}) {
    const int size = fonts.pixelSizeFor(screen);
    EXPECT_GE(static_cast<float>(fonts.metrics(size).capToDescender()), screen - 1) << screen;
  }
  EXPECT_EQ(fonts.pixelSizeFor(1e6f), FontCache::pixelSizes().back());
}

// A few faces stay open, plain and outlined ones apart; a face closed and
// opened again renders and measures as a fresh one.
TEST(FontCacheTest, KeepsOnlyTheLastFacesOpenAndEachLineLooksAsFromAFreshFont) {
  OffscreenTarget target(16, 16);
  FontCache fonts(target.renderer(), kFontPath);
  ASSERT_TRUE(fonts.status().ok()) << fonts.status().error().text();
  struct Drawn {
    std::string text;
    int size, outline, width, height;
  };
  std::vector<Drawn> drawn;
  const int sizes[] = {12, 24, 40, 14, 56, 20, 24, 9, 40, 12};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    // Plain, outlined, plain again: each a new line, so each is rendered;
    // the outline widens a line by its width on every side.
    const std::string text = "Hg" + std::to_string(i);
    for (const auto& [line, outline] : {std::pair{text, 0}, std::pair{text, 2}, std::pair{text + "!", 0}}) {
      const TextImage* image = fonts.render(line, sizes[i], outline);
      ASSERT_NE(image, nullptr) << line;
      drawn.push_back({line, sizes[i], outline, image->width, image->height});
    }
    const Drawn& plain = drawn[drawn.size() - 3];
    const Drawn& outlined = drawn[drawn.size() - 2];
    EXPECT_EQ(outlined.width, plain.width + 4) << sizes[i] << " px";
    EXPECT_EQ(outlined.height, plain.height + 4) << sizes[i] << " px";
    const std::vector<int> open = fonts.openSizes();
    EXPECT_LE(open.size(), FontCache::kOpenFaces);
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.front(), sizes[i]);
  }
  for (const Drawn& d : drawn) {
    FontCache fresh(target.renderer(), kFontPath);
    const TextImage* image = fresh.render(d.text, d.size, d.outline);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, d.width) << d.text << " at " << d.size << " px, outline " << d.outline;
    EXPECT_EQ(image->height, d.height) << d.text << " at " << d.size << " px, outline " << d.outline;
  }
  FontCache fresh(target.renderer(), kFontPath);
  for (const int size : sizes) {
    EXPECT_EQ(fonts.metrics(size).capTop, fresh.metrics(size).capTop) << size;
    EXPECT_EQ(fonts.metrics(size).descender, fresh.metrics(size).descender) << size;
  }
  EXPECT_LE(fonts.openSizes().size(), FontCache::kOpenFaces);
}

TEST(SdlCanvasFontTest, MissingFontIsReportedAndOnlyTextIsLost) {
  OffscreenTarget target(64, 64);
  FontCache fonts(target.renderer(), "/no/such/font.ttf");
  SdlCanvas canvas(target.renderer(), fonts, Affine2::translation({32, 32}));
  EXPECT_FALSE(fonts.status().ok());
  const Status drawing = canvas.status();
  ASSERT_FALSE(drawing.ok());
  // Where: the font file; why: what was lost and the library's own reason.
  EXPECT_EQ(drawing.error().where, "/no/such/font.ttf");
  EXPECT_NE(drawing.error().why.find("text disabled: cannot open the font"), std::string::npos)
      << drawing.error().text();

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
  ASSERT_TRUE(savePng(target.renderer(), read, &error)) << error;  // through the renderer
  for (const std::string& path : {shot, read}) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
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
  EXPECT_FALSE(savePng(nullptr, "x.png", &error));
  EXPECT_NE(error.find("savePng"), std::string::npos);

  const OffscreenTarget empty(0, 10);
  EXPECT_FALSE(empty.ok());
  EXPECT_NE(empty.error().find("0x10"), std::string::npos) << empty.error();
}

// --- cached layers -----------------------------------------------------------


struct Difference {
  int largest = 0;   // the worst channel of the worst pixel
  double mean = 0;   // over every channel of every pixel
  double far = 0;    // share of pixels with a channel off by more than 32
};

Difference compare(const std::vector<Color>& a, const std::vector<Color>& b) {
  Difference d;
  long long sum = 0, far = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int worst = 0;
    for (const int delta : {a[i].r - b[i].r, a[i].g - b[i].g, a[i].b - b[i].b}) {
      worst = std::max(worst, std::abs(delta));
      sum += std::abs(delta);
    }
    d.largest = std::max(d.largest, worst);
    far += worst > 32;
  }
  const auto n = static_cast<double>(std::max<std::size_t>(a.size(), 1));
  d.mean = static_cast<double>(sum) / (3.0 * n);
  d.far = static_cast<double>(far) / n;
  return d;
}

// A layer like the art's: a gradient card, soft translucent discs over each
// other and over nothing (their edges show any fringe), a hairline and text.
void paintSample(Canvas& c) {
  c.fillGradientRect({0, 10}, {120, 90}, 18, {255, 214, 90, 255}, {240, 120, 40, 255});
  c.fillCircle({-40, 40}, 34, {255, 255, 255, 90});
  c.fillCircle({-20, 30}, 24, {90, 40, 200, 160});
  c.fillCircle({55, -45}, 20, {255, 255, 255, 200});
  c.strokeLine({-70, -60}, {70, -30}, 1.5f, {30, 20, 60, 255});
  TextStyle style{26, {255, 255, 255, 255}};
  style.outline = {42, 27, 77, 255};
  style.outlineWidth = 3;
  c.text("Layer", {0, -10}, style);
}

constexpr Vec2 kSampleSize{180, 160};
constexpr Color kSky{70, 150, 220, 255};

class LayerCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.ok()) GTEST_SKIP() << gl_.error();
    ASSERT_TRUE(canvas_->layerCache().supported()) << canvas_->layerCache().status().error().text();
  }

  // One frame: the sky, then the sample placed by `objectToWorld`, cached or painted.
  std::vector<Color> frame(const Affine2& objectToWorld, bool cached, int* paints = nullptr) {
    gl_.clear(kSky);
    canvas_->setLayerCaching(cached);
    canvas_->beginObject(objectToWorld);
    canvas_->cachedLayer("sample", kSampleSize, [paints](Canvas& c) {
      if (paints) ++*paints;
      paintSample(c);
    });
    return gl_.pixels();
  }

  kit::OffscreenGl gl_{kSide, kSide};
  // Made only once the renderer is there; released before it.
  std::unique_ptr<FontCache> fonts_ = std::make_unique<FontCache>(gl_.renderer(), kFontPath);
  std::unique_ptr<SdlCanvas> canvas_ = std::make_unique<SdlCanvas>(gl_.renderer(), *fonts_, centredYUp());
};

// A layer is painted on its first frame, rendered into its texture on the
// second and shown from it after: every one of them must look like painting,
// placed any way an object can be.
TEST_F(LayerCacheTest, ShowsWhatPaintingShows) {
  struct Case {
    const char* name;
    Affine2 objectToWorld;
    int largest;  // worst channel difference allowed
    double mean;
    double far;
  };
  const Case cases[] = {
      // Texel for pixel: only the rounding of the blends differs.
      {"upright", {}, 4, 0.05, 0},
      {"between pixels", Affine2::translation({3.37f, -1.61f}), 4, 0.05, 0},
      {"scaled", Affine2::scaling({0.7f, 0.7f}), 4, 0.05, 0},
      // Resampled through bilinear filtering: a hairline or a glyph edge may
      // differ a lot on a few pixels, but a dark fringe would raise the mean.
      {"turned", Affine2::rotation(33), 255, 2.0, 0.03},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    canvas_->clearLayerCache();
    const std::vector<Color> painted = frame(test.objectToWorld, false);
    for (int shown = 0; shown < 3; ++shown) {
      const Difference d = compare(frame(test.objectToWorld, true), painted);
      EXPECT_LE(d.largest, test.largest) << "frame " << shown;
      EXPECT_LE(d.mean, test.mean) << "frame " << shown;
      EXPECT_LE(d.far, test.far) << "frame " << shown;
    }
  }
  EXPECT_EQ(canvas_->layerCache().stats().renders, 4u);
  EXPECT_EQ(canvas_->layerCache().stats().hits, 4u);
}

TEST_F(LayerCacheTest, RendersOnTheSecondFrameThenShowsTheTexture) {
  int paints = 0;
  for (int i = 0; i < 4; ++i) frame({}, true, &paints);
  frame(Affine2::translation({5, -3}), true, &paints);  // whole pixels: the same texture serves
  EXPECT_EQ(paints, 2);  // once painted, once into the texture
  const LayerCache::Stats& stats = canvas_->layerCache().stats();
  EXPECT_EQ(stats.painted, 1u);
  EXPECT_EQ(stats.renders, 1u);
  EXPECT_EQ(stats.hits, 3u);
  EXPECT_EQ(canvas_->layerCache().layers(), 1u);
}

// Moved by part of a pixel, the texture would have to be resampled: the
// layer is painted instead, and rendered for its new place once it stays
// there. A copy still at the old place keeps its texture.
TEST_F(LayerCacheTest, ALayerMovedWithinAPixelIsPaintedUntilItStops) {
  for (int i = 0; i < 3; ++i) frame({}, true);
  const Affine2 nudged = Affine2::translation({0.5f, 0.25f});
  const std::vector<Color> painted = frame(nudged, false);
  int paints = 0;
  for (int i = 0; i < 3; ++i) {
    const Difference d = compare(frame(nudged, true, &paints), painted);
    EXPECT_LE(d.largest, 4) << "frame " << i;
  }
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(canvas_->layerCache().layers(), 2u);
  frame({}, true, &paints);
  EXPECT_EQ(paints, 2);
}

// Another scale is another layer. A picture scaling in, new size every
// frame, is painted every frame and never makes a texture.
TEST_F(LayerCacheTest, EachScaleIsALayerOfItsOwnAndAScalingOneIsPainted) {
  const Affine2 small = Affine2::scaling({0.6f, 0.6f});
  const std::vector<Color> painted = frame(small, false);
  for (int i = 0; i < 3; ++i) {
    frame({}, true);
    const Difference d = compare(frame(small, true), painted);
    EXPECT_LE(d.largest, 4) << "frame " << i;
  }
  EXPECT_EQ(canvas_->layerCache().layers(), 2u);
  EXPECT_EQ(canvas_->layerCache().stats().hits, 2u);

  int paints = 0;
  for (int i = 1; i <= 10; ++i) {
    const float k = 0.5f + 0.04f * static_cast<float>(i);
    frame(Affine2::scaling({k, k}), true, &paints);
  }
  EXPECT_EQ(paints, 10);
  EXPECT_EQ(canvas_->layerCache().layers(), 2u);
  EXPECT_EQ(canvas_->layerCache().stats().renders, 2u);
}

// A long tapering layer (a needle) shown turned, through an outline around
// it: it draws what its whole rectangle draws, and the survey lists it in a
// box that hugs the needle rather than the slanted rectangle's. Upright, it
// is shown texel for pixel as any layer is.
TEST_F(LayerCacheTest, ATurnedLayerShownThroughItsOutlineDrawsTheSameInABoxThatHugsIt) {
  const auto needle = [](Canvas& c) {
    const std::array<Vec2, 3> blade{Vec2{0, 85}, Vec2{9, -70}, Vec2{-9, -70}};
    c.fillPolygon(blade, {230, 50, 60, 255});
    c.fillCircle({0, -70}, 9, {40, 30, 70, 255});
  };
  constexpr Vec2 kBox{60, 190};
  const std::array<Vec2, 5> outline{Vec2{0, 94}, Vec2{14, -62}, Vec2{14, -84}, Vec2{-14, -84}, Vec2{-14, -62}};
  struct Shown {
    std::vector<Color> pixels;
    SdlCanvas::PixelRect bounds;
  };
  const auto show = [&](const Affine2& objectToWorld, bool outlined) {
    canvas_->clearLayerCache();
    const std::size_t hits = canvas_->layerCache().stats().hits;
    Shown shown;
    for (int frame = 0; frame < 3; ++frame) {  // painted, rendered, shown
      gl_.clear(kSky);
      canvas_->beginFrame();
      canvas_->beginSurvey(true);
      canvas_->beginObject(objectToWorld);
      if (outlined) {
        canvas_->cachedOutlinedLayer("needle", kBox, outline, needle);
      } else {
        canvas_->cachedLayer("needle", kBox, needle);
      }
      canvas_->endFrame();
    }
    EXPECT_EQ(canvas_->layerCache().stats().hits - hits, 1u) << "shown from its texture";
    const SdlCanvas::SurveyedFrame& frame = canvas_->surveyed();
    EXPECT_EQ(frame.items.size(), 1u);
    if (!frame.items.empty()) shown.bounds = frame.items[0].bounds;
    shown.pixels = gl_.pixels();
    return shown;
  };
  const auto area = [](const SdlCanvas::PixelRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); };
  const Affine2 turned = Affine2::rotation(40);
  const Shown whole = show(turned, false), outlined = show(turned, true);
  EXPECT_LE(compare(outlined.pixels, whole.pixels).largest, 2);
  EXPECT_LT(area(outlined.bounds) * 10, area(whole.bounds) * 7)
      << "slanted, the rectangle's box is much larger than the needle's";

  const Shown upright = show({}, true);
  canvas_->setLayerCaching(false);
  gl_.clear(kSky);
  canvas_->beginObject({});
  needle(*canvas_);
  canvas_->flush();
  EXPECT_LE(compare(upright.pixels, gl_.pixels()).largest, 4);
}

// A part that turns (a character's arm, its head) is one layer at every
// angle: rendered once, unturned, and shown turned from then on, whatever
// the rounding of the turn does to the length of its units.
TEST_F(LayerCacheTest, ATurningLayerIsRenderedOnceAtEveryAngle) {
  for (const float k : {0.48f, 0.55f, 0.7345f, 1.0f}) {
    SCOPED_TRACE("scale " + std::to_string(k));
    canvas_->clearLayerCache();
    int paints = 0;
    for (int i = 0; i < 90; ++i) {
      const float degrees = 3.7f + 1.93f * static_cast<float>(i);
      frame(Affine2::scaling({k, k}) * Affine2::rotation(degrees), true, &paints);
    }
    EXPECT_EQ(paints, 2) << "painted once, rendered once";
    EXPECT_EQ(canvas_->layerCache().layers(), 1u);
  }
}

// A sprite is kept wherever it falls within a pixel and shown resampled: a
// drifting one is painted once, rendered once, then only shown, and stays
// close to painting (its edges a shade softer, never dark).
// A sprite is shown on the nearest whole pixel, so one drifting by fractions
// of a pixel draws the same until it reaches the next (and those frames show
// nothing new): it looks as if painted there.
TEST_F(LayerCacheTest, ADriftingSpriteIsRenderedOnceAndShownOnTheNearestPixel) {
  const auto sprite = [this](float x, bool cached, int* paints) {
    gl_.clear(kSky);
    canvas_->setLayerCaching(cached);
    canvas_->beginObject(Affine2::translation({x, 0}));
    canvas_->cachedSprite("sample", kSampleSize, [paints](Canvas& c) {
      if (paints) ++*paints;
      paintSample(c);
    });
    return gl_.pixels();
  };
  int paints = 0;
  for (int i = 0; i < 8; ++i) {
    const float x = 0.3f * static_cast<float>(i);
    const std::vector<Color> painted = sprite(std::round(x), false, nullptr);
    const Difference d = compare(sprite(x, true, &paints), painted);
    EXPECT_LE(d.mean, 2.0) << "frame " << i;
    EXPECT_LE(d.far, 0.03) << "frame " << i;
  }
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(canvas_->layerCache().layers(), 1u);
  // A still layer of the same name is not the sprite's texture.
  int layerPaints = 0;
  frame({}, true, &layerPaints);
  EXPECT_EQ(layerPaints, 1);
}

TEST_F(LayerCacheTest, OuterClipAndLaterShapesApplyToTheLayer) {
  const auto draw = [this](bool cached) {
    gl_.clear(kSky);
    canvas_->setLayerCaching(cached);
    canvas_->beginObject({});
    canvas_->pushClip({-40, 0}, {120, 200});  // the left part only
    canvas_->cachedLayer("sample", kSampleSize, paintSample);
    canvas_->popClip();
    canvas_->fillCircle({30, 10}, 25, {20, 200, 90, 255});  // over the layer
    return gl_.pixels();
  };
  const std::vector<Color> painted = draw(false);
  draw(true);
  draw(true);
  const Difference d = compare(draw(true), painted);
  EXPECT_EQ(canvas_->layerCache().stats().hits, 1u);
  EXPECT_LE(d.largest, 4);
  EXPECT_LE(d.mean, 0.05);
}

TEST_F(LayerCacheTest, KeysSizesAndTheBudgetKeepLayersApart) {
  LayerCache cache(gl_.renderer(), 3 * 100 * 100 * 4);  // room for three 100 x 100 layers
  const LayerShape shape{100, 100, 1, -1};
  const auto twice = [&](const char* key, Vec2 size, const LayerShape& s) {
    cache.lookup(key, size, s);
    return cache.lookup(key, size, s).verdict;
  };
  for (const char* key : {"a", "b", "c", "d"}) {
    EXPECT_EQ(twice(key, {100, 100}, shape), LayerCache::Verdict::Render) << key;
  }
  EXPECT_EQ(cache.layers(), 3u);
  EXPECT_LE(cache.bytes(), cache.budgetBytes());
  EXPECT_EQ(cache.lookup("d", {100, 100}, shape).verdict, LayerCache::Verdict::Show);
  EXPECT_EQ(cache.lookup("b", {100, 100}, shape).verdict, LayerCache::Verdict::Show);
  // "a" was the least recently used, so its texture went to make room for
  // "d"; known already, it is rendered again as soon as it is asked for.
  EXPECT_EQ(cache.lookup("a", {100, 100}, shape).verdict, LayerCache::Verdict::Render);
  // Another place within a pixel is another texture.
  EXPECT_EQ(cache.lookup("a", {100, 100}, LayerShape{100, 100, 1, -1, 32, 0}).verdict,
            LayerCache::Verdict::Paint);
  // The same key at another picture size is another layer.
  EXPECT_EQ(cache.lookup("b", {50, 50}, shape).verdict, LayerCache::Verdict::Paint);
  // Too big for the whole budget: painted, and nothing else is dropped for it.
  const std::size_t before = cache.layers();
  EXPECT_EQ(twice("huge", {400, 400}, LayerShape{400, 400, 1, -1}), LayerCache::Verdict::Paint);
  EXPECT_EQ(cache.layers(), before);
  cache.clear();
  EXPECT_EQ(cache.layers(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

// Layers are kept at the size they are shown at, so the budget follows the
// target: a small window keeps a few targets' worth, not the default's
// 48 MiB of every screen it ever showed.
TEST_F(LayerCacheTest, TheBudgetFollowsTheTargetsSize) {
  LayerCache cache(gl_.renderer());
  cache.beginFrame();
  const std::size_t target = std::size_t{kSide} * kSide * 4;
  EXPECT_EQ(cache.budgetBytes(), LayerCache::kTargetsKept * target);
  const LayerShape whole{kSide, kSide, 1, -1};
  const Vec2 size{float(kSide), float(kSide)};
  // One target-sized layer a frame, each shown twice so it is rendered:
  // once more are kept than the budget holds, the least recently used go.
  const char* keys[] = {"a", "b", "c", "d", "e"};
  for (const char* key : keys) {
    cache.beginFrame();
    cache.lookup(key, size, whole);
    EXPECT_EQ(cache.lookup(key, size, whole).verdict, LayerCache::Verdict::Render) << key;
    EXPECT_LE(cache.bytes(), cache.budgetBytes()) << key;
  }
  EXPECT_EQ(cache.layers(), LayerCache::kTargetsKept);
  cache.beginFrame();
  EXPECT_EQ(cache.lookup("e", size, whole).verdict, LayerCache::Verdict::Show);
  EXPECT_EQ(cache.lookup("a", size, whole).verdict, LayerCache::Verdict::Render);
  // A budget given smaller than that stays as given.
  LayerCache small(gl_.renderer(), target);
  small.beginFrame();
  EXPECT_EQ(small.budgetBytes(), target);
}

// SDL's software renderer cannot blend premultiplied colour: there the
// canvas paints every layer, every frame, exactly as before.
TEST_F(SdlCanvasTest, WithoutPremultipliedBlendingLayersArePainted) {
  EXPECT_FALSE(canvas_.layerCache().supported());
  EXPECT_NE(canvas_.layerCache().status().error().why, "");
  int paints = 0;
  for (int i = 0; i < 2; ++i) {
    canvas_.cachedLayer("square", {40, 40}, [&paints](Canvas& c) {
      ++paints;
      c.fillRect({0, 0}, {40, 40}, kWhite);
    });
  }
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(lit(at(0, 0)));
  EXPECT_EQ(pixel(at(30, 0)), kBlack);
}

// A streak turning about its centre: between two frames only its ends
// change, so that is all the survey may call damaged (one arc drawn whole
// is damaged along its length); every pixel that did change must lie in
// that damage, or a kept frame would keep it stale. Drawn in pieces, it
// still looks like the one arc it stands for.
// A frame redrawn over its kept self in a few damaged rectangles: shapes
// that overlap, a text between them, a clipped part, over a backdrop each
// rectangle starts from. The pixels must be a whole draw's everywhere (a
// draw sent twice, or past its rectangle, blends twice), and each rectangle
// is drawn under one clip of its own, not one clip per draw it meets; the
// pieces of one rectangle (a region) under the rectangle's.
TEST(DamageRedrawTest, EachRectangleGetsAWholeDrawsPixelsUnderOneClip) {
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  FontCache fonts(gl.renderer(), kFontPath);
  SdlCanvas canvas(gl.renderer(), fonts, centredYUp());
  constexpr Color kBackdrop{40, 60, 90, 255};
  const auto scene = [&] {
    canvas.beginObject(Affine2::identity());
    canvas.fillCircle({-20, 10}, 50, {250, 120, 30, 160});
    canvas.beginObject(Affine2::identity(), 0.7f);
    canvas.text("x2 99", {0, 0}, TextStyle{.size = 40, .color = kWhite});
    canvas.beginObject(Affine2::identity());
    canvas.fillRoundedRect({25, -15}, {90, 60}, 12, {30, 200, 120, 140});
    canvas.push();
    canvas.pushClip({40, 40}, {60, 50});
    canvas.fillCircle({40, 40}, 45, {200, 40, 220, 200});
    canvas.popClip();
    canvas.fillTriangle({-90, -90}, {90, -80}, {0, 60}, {255, 255, 255, 70});
    canvas.pop();
  };
  struct Case {
    const char* name;
    std::vector<SdlCanvas::PixelRect> rects;
    std::vector<std::size_t> regions;
    std::size_t mostClipChanges;
  };
  // Each rectangle or region: its own clip, and the clipped part's within
  // it, in and out.
  const Case cases[] = {
      {"three rectangles apart", {{20, 30, 110, 95}, {110, 40, 170, 80}, {60, 120, 150, 185}}, {}, 3 * 3},
      {"one rectangle in three pieces", {{20, 30, 80, 95}, {80, 30, 170, 60}, {80, 60, 170, 95}}, {4, 4, 4}, 3},
      {"pieces that do not fill their box go alone", {{20, 30, 80, 95}, {100, 30, 170, 95}}, {1, 1}, 2 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gl.clear(kBackdrop);
    scene();
    canvas.endFrame();
    const std::vector<Color> whole = gl.pixels();

    // The kept frame is that one; the rectangles start again from the backdrop.
    SDL_Renderer* const renderer = gl.renderer();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, kBackdrop.r, kBackdrop.g, kBackdrop.b, 255);
    for (const SdlCanvas::PixelRect& r : c.rects) {
      const SDL_Rect fill{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      SDL_RenderFillRect(renderer, &fill);
    }
    const SdlCanvas::DrawStats before = canvas.drawStats();
    canvas.setDamage(c.rects, {}, {}, c.regions);
    scene();
    canvas.setDamage({});
    canvas.endFrame();
    const SdlCanvas::DrawStats after = canvas.drawStats();

    const std::vector<Color> redrawn = gl.pixels();
    int differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != redrawn[i];
    EXPECT_EQ(differing, 0) << "pixels unlike the whole draw";
    EXPECT_LE(after.clipChanges - before.clipChanges, c.mostClipChanges);
    EXPECT_GT(after.calls - before.calls, 0u);
  }
}

TEST(TurningArcTest, DamagesOnlyItsEndsAndLooksLikeOneArc) {
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  FontCache fonts(gl.renderer(), kFontPath);
  SdlCanvas canvas(gl.renderer(), fonts, centredYUp());
  struct Case {
    const char* name;
    float inner, outer, from, to, turn;
  };
  const Case cases[] = {
      {"a streak", 70, 80, 30, 130, 3},
      {"negative angles, turning back", 60, 72, -200, -145, -4},
      {"angles given the other way round", 70, 80, 130, 30, 2.5f},
      {"across a full turn's angle", 40, 48, 350, 420, 2},
  };
  struct Drawn {
    SdlCanvas::SurveyedFrame survey;
    std::vector<Color> pixels;
  };
  const auto draw = [&](const Case& c, float turn, bool turning) {
    gl.clear(kBlack);
    canvas.beginSurvey(true);  // lists and draws
    canvas.beginObject(Affine2::identity());
    if (turning) {
      canvas.fillTurningArc({0, 0}, c.inner, c.outer, c.from + turn, c.to + turn, kWhite);
    } else {
      canvas.fillArc({0, 0}, c.inner, c.outer, c.from + turn, c.to + turn, kWhite);
    }
    canvas.endFrame();
    return Drawn{canvas.surveyed(), gl.pixels()};
  };
  const auto areaOf = [](const FrameDamage& d) {
    long long area = 0;
    for (const SdlCanvas::PixelRect& r : d.rects) area += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
    return area;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn before = draw(c, 0, true), after = draw(c, c.turn, true);
    ASSERT_GT(before.survey.items.size(), 2u) << "drawn in pieces";
    const FrameDamage damage = compareFrames(before.survey, after.survey, 0);
    ASSERT_FALSE(damage.full);
    int stale = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kSide + x);
        if (before.pixels[i] == after.pixels[i]) continue;
        const bool covered = std::any_of(damage.rects.begin(), damage.rects.end(), [&](const SdlCanvas::PixelRect& r) {
          return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
        });
        stale += covered ? 0 : 1;
      }
    EXPECT_EQ(stale, 0) << "changed pixels outside the damage";
    const Drawn single = draw(c, 0, false);
    const FrameDamage wholeArc = compareFrames(single.survey, draw(c, c.turn, false).survey, 0);
    EXPECT_LT(2 * areaOf(damage), areaOf(wholeArc)) << "the ends, not the whole streak";
    // The same arc as one band. Their chords fall up to a quarter pixel
    // apart, so an edge pixel may differ by as much, but the ink is the same.
    constexpr int kQuarterPixel = 255 / 4 + 8;  // a quarter pixel's coverage, and a blend's rounding
    long long inkTurning = 0, inkOne = 0, apart = 0;
    for (std::size_t i = 0; i < single.pixels.size(); ++i) {
      inkTurning += before.pixels[i].r;
      inkOne += single.pixels[i].r;
      apart += std::abs(single.pixels[i].r - before.pixels[i].r) > kQuarterPixel;
    }
    EXPECT_NEAR(static_cast<double>(inkTurning), static_cast<double>(inkOne), 0.01 * static_cast<double>(inkOne));
    EXPECT_EQ(apart, 0) << "a pixel more than a quarter pixel's coverage apart";
  }
}

}  // namespace
}  // namespace eng::sdl
