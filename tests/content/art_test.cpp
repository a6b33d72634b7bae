// The drawn art: every catalogued picture exists and paints sanely at any
// size, honours the Image's tint, is deterministic, the characters are
// distinct and animate, the gauge shows the game's own zone table, and what
// the pictures keep as cached layers looks the same as painting them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/art/catalogue.h"
#include "content/art/character_looks.h"
#include "content/art/character_rig.h"
#include "content/art/meter_dial.h"
#include "content/art/pictures.h"
#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/render/affine2.h"
#include "engine/render/canvas.h"
#include "engine/render/picture.h"
#include "game/meter/zone_table.h"
#include "tests/kit/offscreen_gl.h"

namespace {

using eng::Color;
using eng::Vec2;

// A canvas that keeps a log of what was drawn: one line per call with its
// numbers rounded, every colour used, and the arcs in picture coordinates
// for sampling. It also checks the push/pop and clip discipline.
class RecordingCanvas final : public eng::Canvas {
 public:
  struct Arc {
    Vec2 centre;
    float inner, outer, from, to;
    float scale;
    Color color;
  };

  int draws = 0;
  std::vector<Color> colors;
  std::vector<Arc> arcs;
  std::vector<std::string> problems;

  std::string stream() const { return log_.str(); }
  bool balanced() const { return saved_.empty() && clips_ == 0; }

  void push() override {
    saved_.push_back(transform_);
    log_ << "push\n";
  }
  void pop() override {
    if (saved_.empty()) {
      problems.push_back("pop without push");
      return;
    }
    transform_ = saved_.back();
    saved_.pop_back();
    log_ << "pop\n";
  }
  void translate(Vec2 by) override {
    note("translate", {by.x, by.y});
    transform_ = transform_.translated(by);
  }
  void rotate(float degrees) override {
    note("rotate", {degrees});
    transform_ = transform_.rotated(degrees);
  }
  void scale(Vec2 by) override {
    note("scale", {by.x, by.y});
    transform_ = transform_.scaled(by);
  }
  void setOpacity(float alpha) override { note("opacity", {alpha}); }

  void fillRect(Vec2 c, Vec2 s, Color k) override { draw("rect", {c.x, c.y, s.x, s.y}, k); }
  void fillRoundedRect(Vec2 c, Vec2 s, float r, Color k) override {
    draw("rrect", {c.x, c.y, s.x, s.y, r}, k);
  }
  void fillGradientRect(Vec2 c, Vec2 s, float r, Color top, Color bottom) override {
    draw("grad", {c.x, c.y, s.x, s.y, r}, top);
    colors.push_back(bottom);
  }
  void fillCircle(Vec2 c, float r, Color k) override { draw("circle", {c.x, c.y, r}, k); }
  void fillEllipse(Vec2 c, Vec2 r, Color k) override { draw("ellipse", {c.x, c.y, r.x, r.y}, k); }
  void fillArc(Vec2 c, float inner, float outer, float from, float to, Color k) override {
    draw("arc", {c.x, c.y, inner, outer, from, to}, k);
    arcs.push_back({transform_.apply(c), inner, outer, from, to, transform_.scaleX(), k});
  }
  void fillPolygon(std::span<const Vec2> points, Color k) override {
    std::vector<float> nums;
    for (const Vec2 p : points) {
      nums.push_back(p.x);
      nums.push_back(p.y);
    }
    if (points.size() < 3) problems.push_back("polygon with fewer than 3 points");
    draw("poly", nums, k);
  }
  void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color k) override {
    draw("tri", {a.x, a.y, b.x, b.y, c.x, c.y}, k);
  }
  void strokeLine(Vec2 a, Vec2 b, float w, Color k) override { draw("line", {a.x, a.y, b.x, b.y, w}, k); }
  void strokeCircle(Vec2 c, float r, float w, Color k) override { draw("ring", {c.x, c.y, r, w}, k); }
  void text(std::string_view utf8, Vec2 at, const eng::TextStyle& style) override {
    log_ << "text " << utf8 << ' ';
    draw("", {at.x, at.y, style.size, style.outlineWidth}, style.color);
    colors.push_back(style.outline);
  }
  float textWidth(std::string_view utf8, float size) override {
    return static_cast<float>(utf8.size()) * size * 0.6f;
  }
  void pushClip(Vec2 c, Vec2 s) override {
    ++clips_;
    note("clip", {c.x, c.y, s.x, s.y});
  }
  void popClip() override {
    if (clips_ == 0) problems.push_back("popClip without pushClip");
    --clips_;
    log_ << "unclip\n";
  }

 private:
  void note(const char* op, std::initializer_list<float> nums) { line(op, std::vector<float>(nums)); }
  void line(const char* op, const std::vector<float>& nums) {
    log_ << op;
    for (const float v : nums) {
      if (!std::isfinite(v)) problems.push_back(std::string(op) + " with a non-finite number");
      log_ << ' ' << std::lround(v * 10);
    }
    log_ << '\n';
  }
  void draw(const char* op, const std::vector<float>& nums, Color k) {
    ++draws;
    colors.push_back(k);
    line(op, nums);
    log_ << "  #" << int(k.r) << ',' << int(k.g) << ',' << int(k.b) << ',' << int(k.a) << '\n';
  }

  std::ostringstream log_;
  eng::Affine2 transform_;
  std::vector<eng::Affine2> saved_;
  int clips_ = 0;
};

class ArtTest : public ::testing::Test {
 protected:
  ArtTest() { content::registerPictures(library_); }

  // Paints `name` on a fresh recorder.
  RecordingCanvas paint(const std::string& name, const eng::PictureContext& ctx) const {
    RecordingCanvas canvas;
    const eng::Painter* painter = library_.find(name);
    if (painter != nullptr) (*painter)(canvas, ctx);
    return canvas;
  }

  static eng::PictureContext contextAt(Vec2 size, double moment = 0.5) {
    eng::PictureContext ctx;
    ctx.size = size;
    ctx.age = moment;
    ctx.time = moment + 3.7;  // game time well past the object's birth
    return ctx;
  }

  static eng::PictureContext characterContext(const char* motion, double animTime) {
    eng::PictureContext ctx = contextAt({500, 700});
    if (motion != nullptr) {
      ctx.animated = true;
      ctx.motion = motion;
      ctx.animTime = animTime;
    }
    return ctx;
  }

  eng::PictureLibrary library_;
  const std::vector<content::PictureInfo> catalogue_ = content::pictureCatalogue();
};

TEST_F(ArtTest, CatalogueAndLibraryListTheSamePictures) {
  std::set<std::string> names;
  for (const content::PictureInfo& p : catalogue_) {
    EXPECT_TRUE(library_.contains(p.name)) << p.name << " is catalogued but not registered";
    EXPECT_TRUE(names.insert(p.name).second) << p.name << " is catalogued twice";
    EXPECT_GT(p.size.x, 0) << p.name;
    EXPECT_GT(p.size.y, 0) << p.name;
  }
  EXPECT_EQ(library_.size(), names.size()) << "a registered picture is missing from the catalogue";
}

TEST_F(ArtTest, CatalogueDocumentNamesExactlyTheRegisteredPictures) {
  std::ifstream file(std::string(SWING_CONTENT_DIR) + "/art/CATALOGUE.md");
  ASSERT_TRUE(file.good()) << "content/art/CATALOGUE.md is missing";
  std::stringstream text;
  text << file.rdbuf();
  const std::string doc = text.str();
  const std::regex name(R"(`((?:bg|meter|ui|fx|emoji|face|character)/[A-Za-z0-9_\-]+)`)");
  std::set<std::string> documented;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), name); it != std::sregex_iterator(); ++it) {
    documented.insert((*it)[1].str());
  }
  for (const std::string& n : documented) EXPECT_TRUE(library_.contains(n)) << n << " is documented but not registered";
  for (const content::PictureInfo& p : catalogue_) {
    EXPECT_TRUE(documented.count(p.name)) << p.name << " is not in CATALOGUE.md";
  }
}

// Every picture at its own size, a small thumbnail size and an odd shape,
// early and late in its life.
TEST_F(ArtTest, EveryPicturePaintsSanelyAtAnySize) {
  for (const content::PictureInfo& p : catalogue_) {
    const std::vector<Vec2> sizes{p.size, p.size * 0.2f, {p.size.x * 1.5f, p.size.y * 0.5f}};
    for (const Vec2 size : sizes) {
      for (const double moment : {0.3, 0.9, 7.5}) {
        SCOPED_TRACE(p.name + " at " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                     ", t=" + std::to_string(moment));
        RecordingCanvas canvas = paint(p.name, contextAt(size, moment));
        EXPECT_TRUE(canvas.problems.empty()) << canvas.problems.front();
        EXPECT_TRUE(canvas.balanced());
        // Short-lived effects are over by 7.5 s; everything else still shows.
        const bool finished = moment > 2 && (p.name == "fx/stardust" || p.name.rfind("emoji/", 0) == 0);
        if (!finished) {
          EXPECT_GT(canvas.draws, 0);
        }
      }
    }
  }
}

TEST_F(ArtTest, EmptyObjectsDrawNothing) {
  for (const content::PictureInfo& p : catalogue_) {
    for (const Vec2 size : {Vec2{0, 0}, Vec2{0, 100}, Vec2{-50, 80}}) {
      RecordingCanvas canvas = paint(p.name, contextAt(size));
      EXPECT_EQ(canvas.draws, 0) << p.name;
      EXPECT_TRUE(canvas.balanced()) << p.name;
    }
  }
}

TEST_F(ArtTest, TintMultipliesEveryColourIncludingAlpha) {
  for (const content::PictureInfo& p : catalogue_) {
    eng::PictureContext ctx = contextAt(p.size);
    ctx.tint = {255, 0, 0, 128};
    const RecordingCanvas canvas = paint(p.name, ctx);
    for (const Color k : canvas.colors) {
      ASSERT_TRUE(k.g == 0 && k.b == 0 && k.a <= 128)
          << p.name << " drew an untinted colour " << int(k.r) << ',' << int(k.g) << ','
          << int(k.b) << ',' << int(k.a);
    }
  }
}

TEST_F(ArtTest, PaintingIsDeterministic) {
  for (const content::PictureInfo& p : catalogue_) {
    const eng::PictureContext ctx = contextAt(p.size, 0.45);
    EXPECT_EQ(paint(p.name, ctx).stream(), paint(p.name, ctx).stream()) << p.name;
  }
}

TEST_F(ArtTest, ThirtyDistinctCharacters) {
  std::set<std::string> looks;
  for (int n = 1; n <= 30; ++n) {
    looks.insert(paint("character/" + std::to_string(n), characterContext(nullptr, 0)).stream());
  }
  EXPECT_EQ(looks.size(), 30u);
}

TEST_F(ArtTest, CharactersMoveOnlyWhileAnimated) {
  for (int n = 1; n <= 30; ++n) {
    const std::string name = "character/" + std::to_string(n);
    SCOPED_TRACE(name);
    const std::string still = paint(name, characterContext(nullptr, 0)).stream();
    // No animator: the pose ignores every clock.
    eng::PictureContext later = characterContext(nullptr, 0);
    later.animTime = 2.2;
    later.time = 40;
    later.age = 12;
    EXPECT_EQ(paint(name, later).stream(), still);

    const std::string dance1 = paint(name, characterContext("run", 0.1)).stream();
    const std::string dance2 = paint(name, characterContext("run", 0.35)).stream();
    const std::string idle1 = paint(name, characterContext("face", 0.1)).stream();
    const std::string idle2 = paint(name, characterContext("face", 0.9)).stream();
    EXPECT_NE(dance1, still);
    EXPECT_NE(dance1, dance2);
    EXPECT_NE(idle1, still);
    EXPECT_NE(idle1, idle2);
    EXPECT_NE(dance1, idle1);
  }
}

// A breathing character shows the steps said to hold still from kept
// images, so such a step must draw the same whatever the clock says: a part
// that follows the clock and is not declared to move would stand frozen.
TEST_F(ArtTest, ACharacterStepSaidToHoldStillIgnoresTheClock) {
  namespace art = content::art;
  const auto& looks = art::characterLooks();
  for (std::size_t n = 0; n < looks.size(); ++n) {
    SCOPED_TRACE("character/" + std::to_string(n + 1));
    const art::CharacterLook& look = looks[n];
    const art::Layout layout = art::layoutOf(look);
    const art::CharacterPose pose = art::poseFor(characterContext("face", 0.4));
    const auto bodyAt = [&](art::BodyStep step, float time) {
      RecordingCanvas canvas;
      art::drawBodyStep(canvas, step, look, layout, pose, time);
      return canvas.stream();
    };
    const auto headAt = [&](art::HeadStep step, float time) {
      RecordingCanvas canvas;
      art::drawHeadStep(canvas, step, look, layout, pose, Color{255, 111, 142, 120}, time);
      return canvas.stream();
    };
    for (int step = 0; step < art::kBodySteps; ++step) {
      if (art::bodyStepMoves(art::BodyStep(step), look, pose)) continue;
      EXPECT_EQ(bodyAt(art::BodyStep(step), 0.3f), bodyAt(art::BodyStep(step), 1.7f)) << "body step " << step;
    }
    for (int step = 0; step < art::kHeadSteps; ++step) {
      if (art::headStepMoves(art::HeadStep(step), look, pose)) continue;
      EXPECT_EQ(headAt(art::HeadStep(step), 0.3f), headAt(art::HeadStep(step), 1.7f)) << "head step " << step;
    }
  }
}

// Under every whole-degree stop angle of the swing, the gauge shows the band
// of the zone the game gives that angle: one colour per zone, the same on both
// sides, different from its neighbours.
TEST_F(ArtTest, GaugeBandsFollowTheZoneTable) {
  const RecordingCanvas canvas = paint("meter/gauge", contextAt({1000, 1000}));
  const float radius = (content::art::kGaugeBandInner + content::art::kGaugeBandOuter) / 2 * 1000;
  const auto colourAt = [&](float signedDegrees) -> std::optional<Color> {
    const float canvasDegrees = 90 + signedDegrees;
    std::optional<Color> top;
    for (const RecordingCanvas::Arc& arc : canvas.arcs) {
      const float r = radius / arc.scale;
      if (arc.color.a != 255 || arc.centre.x != 0 || arc.centre.y != 0) continue;
      if (r < arc.inner || r > arc.outer || canvasDegrees < arc.from || canvasDegrees > arc.to) continue;
      top = arc.color;  // the last opaque arc over the point is the one seen
    }
    return top;
  };
  std::map<game::Zone, Color> zoneColour;
  std::map<int, game::Zone> zoneAt;
  for (int s = -58; s <= 57; ++s) {
    const float rounded = static_cast<float>(s < 0 ? s + 360 : s);
    const game::Zone zone = game::ZoneOf(rounded);
    ASSERT_NE(zone, game::Zone::None) << "stop angle " << s << " is in no zone";
    const std::optional<Color> colour = colourAt(static_cast<float>(s));
    ASSERT_TRUE(colour.has_value()) << "no band under " << s << " degrees";
    const auto [it, fresh] = zoneColour.emplace(zone, *colour);
    EXPECT_EQ(it->second, *colour) << "angle " << s << " is drawn unlike the rest of its zone";
    zoneAt[s] = zone;
  }
  EXPECT_EQ(zoneColour.size(), 5u);
  for (int s = -58; s < 57; ++s) {
    if (zoneAt[s] != zoneAt[s + 1]) {
      EXPECT_NE(zoneColour[zoneAt[s]], zoneColour[zoneAt[s + 1]]) << "between " << s << " and " << s + 1;
    }
  }
}

// --- cached layers -------------------------------------------------------------


// How a cached frame strays from the painted one. A sprite (a drifting
// cloud) is resampled where it lands, so its edge pixels may take any value
// between their painted neighbours' - but no value outside them: a stale or
// missing part, or a dark fringe, falls outside.
struct FrameDifference {
  int largest = 0;  // the worst channel difference, pixel for pixel
  int strays = 0;   // pixels outside the range of their painted 3 x 3 neighbourhood
};

// An image kept at one size and shown at another is resampled from a
// rendering at another place within a pixel: where two shapes of a fan
// meet, or an outline runs along a pixel's edge, painting itself comes out
// a shade darker or lighter at one place than at the next, and those pixels
// (a few in a thousand of what the image covers, in thin lines) fall
// outside their painted neighbours. A missing or misplaced part strays by
// thousands.
int phaseSeamsAllowed(int side) { return side * side / 2000; }

// A blend's rounding.
constexpr int kBlendSlack = 3;
// A gradient resampled between rows rounds a few levels further apart.
constexpr int kResampledSlack = 8;

FrameDifference compareFrames(const std::vector<Color>& cached, const std::vector<Color>& painted, int side,
                              int slack = kBlendSlack) {
  FrameDifference d;
  const auto at = [&](const std::vector<Color>& image, int x, int y) {
    return image[static_cast<std::size_t>(std::clamp(y, 0, side - 1) * side + std::clamp(x, 0, side - 1))];
  };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Color c = at(cached, x, y), p = at(painted, x, y);
      d.largest = std::max({d.largest, std::abs(c.r - p.r), std::abs(c.g - p.g), std::abs(c.b - p.b)});
      bool inside = true;
      for (const auto channel : {&Color::r, &Color::g, &Color::b}) {
        int low = 255, high = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int v = at(painted, x + dx, y + dy).*channel;
            low = std::min(low, v);
            high = std::max(high, v);
          }
        }
        const int v = c.*channel;
        inside = inside && v >= low - slack && v <= high + slack;
      }
      d.strays += !inside;
    }
  }
  return d;
}

// Pictures whose kept images are shown at every moment's scale or angle (a
// pulse, a pop, a twinkle), resampled: they match painting as closely as
// resampling allows, as the money popup and the characters do.
bool shownResampled(const std::string& name) {
  return name == "ui/double_offer" || name == "ui/panel_win_header" || name.rfind("emoji/", 0) == 0;
}

// Every picture painted the way the game paints it, over a backdrop that
// shows any dark fringe: the frames that paint a layer, render it and then
// show it (with whatever moves around it at a later moment) must all match
// painting without the cache, at the window's scale and at the full one.
// Still layers match pixel for pixel (to a blend's rounding); a sprite that
// has drifted since it was rendered, and a picture shown resampled, as
// closely as resampling allows.
TEST_F(ArtTest, CachedLayersLookLikePainting) {
  constexpr int kSide = 480;
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
  ASSERT_TRUE(canvas.layerCache().supported()) << canvas.layerCache().status().error().text();
  constexpr Color kBackdrop{120, 170, 90, 255};

  for (const content::PictureInfo& p : catalogue_) {
    const eng::Painter* painter = library_.find(p.name);
    ASSERT_NE(painter, nullptr) << p.name;
    // The window shows the frame at about half size; a small picture is also
    // drawn large enough for its detail to count.
    const float fit = static_cast<float>(kSide) / std::max(p.size.x, p.size.y);
    for (const float scale : {std::min(0.48f, fit), std::min(1.0f, fit)}) {
      const auto draw = [&](bool cached, double moment) {
        gl.clear(kBackdrop);
        canvas.setLayerCaching(cached);
        // Picture units to pixels, y up, centred, on a fraction of a pixel as in a letterbox.
        canvas.setBaseTransform(eng::Affine2{scale, 0, 0, -scale, kSide / 2.0f + 0.3f, kSide / 2.0f + 0.6f});
        canvas.beginObject(eng::Affine2::identity());
        (*painter)(canvas, contextAt(p.size, moment));
        return gl.pixels();
      };
      const bool resampled = shownResampled(p.name);
      for (const double moment : {0.4, 0.4, 0.4, 2.9}) {
        SCOPED_TRACE(p.name + " at scale " + std::to_string(scale) + ", t=" + std::to_string(moment));
        const std::vector<Color> painted = draw(false, moment);
        const FrameDifference d =
            compareFrames(draw(true, moment), painted, kSide, resampled ? kResampledSlack : kBlendSlack);
        EXPECT_LE(d.strays, resampled ? phaseSeamsAllowed(kSide) : 0) << "worst channel difference " << d.largest;
        // Until something moves, sprites included, every pixel matches.
        if (moment < 1 && !resampled) {
          EXPECT_LE(d.largest, 6);
        }
      }
    }
  }
  EXPECT_GT(canvas.layerCache().stats().hits, 0u);
}

// The money popup pops in over a quarter of a second, a new popup every
// 0.3 s of a run: its pill and coin are one kept image shown at each
// frame's scale, looking as painted as closely as resampling allows.
TEST_F(ArtTest, TheScorePopupPopsInAsOneKeptImage) {
  constexpr int kSide = 360;
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  const eng::Painter* painter = library_.find("fx/score_popup");
  ASSERT_NE(painter, nullptr);
  eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
  ASSERT_TRUE(canvas.layerCache().supported());
  const auto draw = [&](bool cached, double age) {
    gl.clear({40, 40, 80, 255});
    canvas.beginFrame();
    canvas.setLayerCaching(cached);
    canvas.setBaseTransform(eng::Affine2{0.9f, 0, 0, -0.9f, kSide / 2.0f + 0.3f, kSide / 2.0f + 0.6f});
    canvas.beginObject(eng::Affine2::identity());
    (*painter)(canvas, contextAt({320, 140}, age));
    canvas.flush();
    return gl.pixels();
  };
  for (int frame = 0; frame < 15; ++frame) {
    const double age = 0.01 + frame / 60.0;
    SCOPED_TRACE("age " + std::to_string(age));
    const std::vector<Color> cached = draw(true, age);
    const FrameDifference d = compareFrames(cached, draw(false, age), kSide, kResampledSlack);
    EXPECT_LE(d.strays, phaseSeamsAllowed(kSide)) << "worst channel difference " << d.largest;
  }
  const eng::sdl::LayerCache::Stats& stats = canvas.layerCache().stats();
  EXPECT_EQ(stats.renders, 1u) << "the pop's image is rendered once";
  EXPECT_GE(stats.hits, 13u) << "and shown from then on";
}

// The HUD's and the meter's moving parts never change shape: the arrow
// turns, the x2 offer breathes, pulses and has glints circling it, the hand
// presses, the level bar's stripes slide, an emoji pops, wobbles and
// shrinks away, and the win panel's twinkles grow and fade. Each is shown from kept images rendered once, frame after
// frame, for a small share of the triangles painting it takes, and looks as
// painted as closely as resampling allows.
TEST_F(ArtTest, TheHudsMovingPartsAreShownFromImagesRenderedOnce) {
  constexpr int kSide = 360;
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  struct Motion {
    const char* name;
    Vec2 size;
    double start, step;  // the moment of the first frame, and from one frame to the next
    float angle, turn;   // the object's angle at the first frame, and its turn each frame
    std::size_t images;  // the kept images it is shown from
  };
  const Motion motions[] = {
      {"meter/arrow", {660, 660}, 0.5, 1 / 60.0, -57, 7.6f, 2},  // across the dial
      {"ui/double_offer", {200, 200}, 0.1, 1 / 20.0, 0, 0, 4},
      {"ui/hand", {220, 220}, 0.05, 1 / 16.0, 0, 0, 2},  // upright between presses, tilted in one
      {"ui/bar_fill", {800, 64}, 0.2, 1 / 10.0, 0, 0, 2},
      {"emoji/1", {190, 190}, 0.02, 0.075, 0, 0, 1},  // from its pop to its shrinking away
      {"emoji/2", {190, 190}, 0.02, 0.075, 0, 0, 1},
      {"emoji/3", {190, 190}, 0.02, 0.075, 0, 0, 4},
      {"emoji/4", {190, 190}, 0.02, 0.075, 0, 0, 2},
      {"ui/panel_win_header", {700, 220}, 0.1, 1 / 20.0, 0, 0, 2},  // its twinkles, over the ribbon
  };
  for (const Motion& m : motions) {
    const eng::Painter* painter = library_.find(m.name);
    ASSERT_NE(painter, nullptr) << m.name;
    eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
    ASSERT_TRUE(canvas.layerCache().supported());
    const auto draw = [&](bool cached, int frame) {
      gl.clear({120, 170, 90, 255});
      canvas.beginFrame();
      canvas.setLayerCaching(cached);
      // The game window's scale, on a fraction of a pixel as in a letterbox.
      canvas.setBaseTransform(eng::Affine2{0.48f, 0, 0, -0.48f, kSide / 2.0f + 0.3f, kSide / 2.0f + 0.6f});
      canvas.beginObject(eng::Affine2::identity().rotated(m.angle + m.turn * static_cast<float>(frame)));
      (*painter)(canvas, contextAt(m.size, m.start + m.step * frame));
      canvas.flush();
      return gl.pixels();
    };
    std::size_t cachedTriangles = 0, paintedTriangles = 0;
    for (int frame = 0; frame < 16; ++frame) {
      SCOPED_TRACE(std::string(m.name) + " at frame " + std::to_string(frame));
      const std::size_t before = canvas.drawStats().triangles;
      const std::vector<Color> cached = draw(true, frame);
      const std::size_t between = canvas.drawStats().triangles;
      const FrameDifference d = compareFrames(cached, draw(false, frame), kSide, kResampledSlack);
      EXPECT_LE(d.strays, phaseSeamsAllowed(kSide)) << "worst channel difference " << d.largest;
      // The first frames paint the images and render them.
      if (frame < 2) continue;
      cachedTriangles += between - before;
      paintedTriangles += canvas.drawStats().triangles - between;
    }
    SCOPED_TRACE(m.name);
    const eng::sdl::LayerCache::Stats& stats = canvas.layerCache().stats();
    EXPECT_LE(stats.renders, m.images) << "each image is rendered once, not again as it moves";
    EXPECT_GT(stats.hits, 0u);
    EXPECT_LT(cachedTriangles * 4, paintedTriangles) << "the parts are shown from images, not painted";
  }
}

// The level bar's stripes drift about 14 window pixels a second: shown as
// one kept pattern on whole pixels, most frames at 60 a second show
// nothing new, and the bar is redrawn only when the stripes reach the next
// pixel.
TEST_F(ArtTest, TheLevelBarsStripesMoveAWholePixelAtATime) {
  constexpr int kSide = 420;
  kit::OffscreenGl gl(kSide, 60);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
  const eng::Painter* painter = library_.find("ui/bar_fill");
  ASSERT_NE(painter, nullptr);
  int unchanged = 0, frames = 0;
  std::vector<Color> last;
  for (int frame = 0; frame < 60; ++frame) {
    gl.clear({40, 40, 80, 255});
    canvas.beginFrame();
    canvas.setBaseTransform(eng::Affine2{0.48f, 0, 0, -0.48f, kSide / 2.0f + 0.3f, 30.6f});
    canvas.beginObject(eng::Affine2::identity());
    (*painter)(canvas, contextAt({800, 64}, 0.2 + frame / 60.0));
    canvas.flush();
    std::vector<Color> pixels = gl.pixels();
    if (!last.empty()) {
      unchanged += pixels == last;
      ++frames;
    }
    last = std::move(pixels);
  }
  EXPECT_GE(unchanged * 3, frames * 2) << unchanged << " of " << frames << " frames showed nothing new";
  EXPECT_LT(unchanged, frames) << "the stripes drift";
}

// An animated character is a few kept images shown squashed, leaning,
// turned and lifted with its pose (the body, each arm, each leg, the head),
// and paints only what changes shape: every one of the thirty must look as
// painted shape by shape (as closely as resampling allows) while it
// breathes, through a blink, while it dances and while it slumps, and be
// shown from kept images rather than rendered anew each frame.
TEST_F(ArtTest, AnAnimatedCharacterShownFromKeptImagesLooksPainted) {
  constexpr int kSide = 360;
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  constexpr Color kBackdrop{120, 170, 90, 255};
  for (int n = 1; n <= 30; ++n) {
    const std::string name = "character/" + std::to_string(n);
    const eng::Painter* painter = library_.find(name);
    ASSERT_NE(painter, nullptr) << name;
    eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
    ASSERT_TRUE(canvas.layerCache().supported());
    const auto draw = [&](bool cached, const char* motion, double animTime) {
      gl.clear(kBackdrop);
      canvas.beginFrame();
      canvas.setLayerCaching(cached);
      // The game window's scale, on a fraction of a pixel as in a letterbox.
      canvas.setBaseTransform(eng::Affine2{0.48f, 0, 0, -0.48f, kSide / 2.0f + 0.3f, kSide / 2.0f + 0.6f});
      canvas.beginObject(eng::Affine2::identity());
      eng::PictureContext ctx = characterContext(motion, animTime);
      ctx.animColor = Color{255, 90, 174, 255};  // a dance lights the floor in the accent colour
      (*painter)(canvas, ctx);
      canvas.flush();
      return gl.pixels();
    };
    std::size_t cachedTriangles = 0, paintedTriangles = 0;
    struct Moment {
      const char* motion;
      double start;
    };
    // Breathing in and out, a blink (the last 6 % of every 3.3 s), a dance
    // and a slump.
    for (const Moment m : {Moment{"face", 0.7}, Moment{"face", 2.3}, Moment{"face", 3.2}, Moment{"run", 0.4},
                           Moment{"sad", 1.1}}) {
      for (int frame = 0; frame < 4; ++frame) {
        const double t = m.start + frame / 20.0;
        SCOPED_TRACE(name + " " + m.motion + " at " + std::to_string(t) + " s");
        const std::size_t before = canvas.drawStats().triangles;
        const std::vector<Color> cached = draw(true, m.motion, t);
        const std::size_t between = canvas.drawStats().triangles;
        const std::vector<Color> painted = draw(false, m.motion, t);
        // The first ask of an image paints it, the second renders it.
        if (frame < 2) continue;
        cachedTriangles += between - before;
        paintedTriangles += canvas.drawStats().triangles - between;
        const FrameDifference d = compareFrames(cached, painted, kSide, kResampledSlack);
        EXPECT_LE(d.strays, phaseSeamsAllowed(kSide)) << "worst channel difference " << d.largest;
      }
    }
    SCOPED_TRACE(name);
    const eng::sdl::LayerCache::Stats& stats = canvas.layerCache().stats();
    EXPECT_GT(stats.hits, 0u);
    // Half a dance step on (the other foot up, the arms swung the other
    // way, the same squint), later in a breath and further into a slump:
    // every part is in another place, and still no image is made anew.
    const std::size_t rendered = stats.renders;
    for (const Moment m : {Moment{"face", 1.2}, Moment{"run", 0.4 + 0.5 / 0.85}, Moment{"sad", 1.6}}) {
      for (int frame = 0; frame < 3; ++frame) draw(true, m.motion, m.start + frame / 20.0);
    }
    EXPECT_EQ(stats.renders, rendered) << "the images are rendered once each, not again as the pose goes on";
    // Painted shape by shape, a character is thousands of triangles; its
    // kept images are two each, and what is left painted is what really
    // changes shape (a blink, a scarf's flap, a robot's lights).
    EXPECT_LT(cachedTriangles * 5, paintedTriangles * 2) << "most of the character is shown from the images";
  }
}

// A dancer's floor light and cheeks take the accent colour of the stop
// that set it dancing, and the next dance may have another: its kept
// images must be told apart by the colour, or the second dance shows the
// first one's light and cheeks.
TEST_F(ArtTest, ADanceInAnotherAccentShowsThatAccent) {
  constexpr int kSide = 360;
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
  ASSERT_TRUE(canvas.layerCache().supported());
  const eng::Painter* painter = library_.find("character/1");
  ASSERT_NE(painter, nullptr);
  const auto draw = [&](bool cached, Color accent, double animTime) {
    gl.clear({120, 170, 90, 255});
    canvas.beginFrame();
    canvas.setLayerCaching(cached);
    canvas.setBaseTransform(eng::Affine2{0.48f, 0, 0, -0.48f, kSide / 2.0f + 0.3f, kSide / 2.0f + 0.6f});
    canvas.beginObject(eng::Affine2::identity());
    eng::PictureContext ctx = characterContext("run", animTime);
    ctx.animColor = accent;
    (*painter)(canvas, ctx);
    canvas.flush();
    return gl.pixels();
  };
  const Color red{255, 63, 63, 255}, blue{63, 120, 255, 255};
  for (int frame = 0; frame < 4; ++frame) draw(true, red, 0.4 + frame / 60.0);
  for (int frame = 0; frame < 4; ++frame) {
    const double t = 0.5 + frame / 60.0;
    SCOPED_TRACE("frame " + std::to_string(frame));
    const FrameDifference d = compareFrames(draw(true, blue, t), draw(false, blue, t), kSide, kResampledSlack);
    EXPECT_LE(d.strays, phaseSeamsAllowed(kSide)) << "worst channel difference " << d.largest;
  }
}

// While it breathes, a character without parts that follow the clock
// changes only when its breath or nod reaches its next step: many frames
// at 60 a second show nothing new.
TEST_F(ArtTest, ABreathingCharacterMovesInSmallStepsAndHoldsBetweenThem) {
  constexpr int kSide = 360;
  kit::OffscreenGl gl(kSide, kSide);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
  const eng::Painter* painter = library_.find("character/1");
  ASSERT_NE(painter, nullptr);
  int unchanged = 0, frames = 0;
  std::vector<Color> last;
  // Two seconds of breathing, clear of the blink.
  for (int frame = 0; frame < 120; ++frame) {
    gl.clear({120, 170, 90, 255});
    canvas.beginFrame();
    canvas.setBaseTransform(eng::Affine2{0.48f, 0, 0, -0.48f, kSide / 2.0f + 0.3f, kSide / 2.0f + 0.6f});
    canvas.beginObject(eng::Affine2::identity());
    (*painter)(canvas, characterContext("face", 0.2 + frame / 60.0));
    canvas.flush();
    std::vector<Color> pixels = gl.pixels();
    if (!last.empty()) {
      std::size_t changed = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i) changed += !(pixels[i] == last[i]);
      unchanged += changed == 0;
      ++frames;
    }
    last = std::move(pixels);
  }
  EXPECT_GE(unchanged * 3, frames) << unchanged << " of " << frames << " frames showed nothing new";
  EXPECT_GT(unchanged, 0);
  EXPECT_LT(unchanged, frames) << "it breathes";
}

// The charge glow's stacked discs grow in over half a second: that must be
// one kept image shown at a new scale each frame, not the discs painted
// again each frame (the whole glow changes every one of those frames), and
// so for a tinted glow too.
TEST_F(ArtTest, TheChargeGlowGrowsInAsOneKeptImage) {
  kit::OffscreenGl gl(480, 480);
  if (!gl.ok()) GTEST_SKIP() << gl.error();
  eng::sdl::FontCache fonts(gl.renderer(), std::string(SWING_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf");
  const eng::Painter* painter = library_.find("fx/magic_charge");
  ASSERT_NE(painter, nullptr);
  for (const Color tint : {Color{255, 255, 255, 255}, Color{120, 200, 255, 255}}) {
    SCOPED_TRACE("tint " + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," + std::to_string(tint.b));
    eng::sdl::SdlCanvas canvas(gl.renderer(), fonts);
    ASSERT_TRUE(canvas.layerCache().supported());
    for (int frame = 0; frame < 24; ++frame) {
      gl.clear({40, 40, 80, 255});
      canvas.beginFrame();
      canvas.setBaseTransform(eng::Affine2{0.6f, 0, 0, -0.6f, 240.3f, 240.6f});
      canvas.beginObject(eng::Affine2::identity());
      eng::PictureContext ctx = contextAt({700, 700}, 0.05 + frame / 60.0);
      ctx.tint = tint;
      (*painter)(canvas, ctx);
      canvas.flush();
    }
    const eng::sdl::LayerCache::Stats& stats = canvas.layerCache().stats();
    EXPECT_EQ(stats.renders, 1u) << "the grow-in image is rendered once";
    EXPECT_GE(stats.hits, 22u) << "and shown from then on";
  }
}

}  // namespace
