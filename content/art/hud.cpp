// The play overlay: level bar, level banner, coin and coin counter, the tap
// hint hand and the short notices.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

// The bar's track and the fill share this geometry, so a fill object laid
// over a back object of the same rectangle sits exactly in the groove.
struct BarShape {
  // Common centre of the nested shapes, raised by half the shadow's drop.
  Vec2 centre;
  Vec2 outer;
  float outline;
  Vec2 groove;
  // The groove less a padding on every side, which leaves a dark rim around the coloured bar.
  Vec2 fill;
};

// Every margin comes from the height, so a wider bar only gets a longer middle. For 400 x 100:
// drop 8, centre y 4, outer 400 x 92, outline 12, groove 376 x 68, padding 6, fill 364 x 56. The
// width must exceed 0.36 of the height for the fill to keep a positive width.
BarShape barShape(Vec2 size) {
  BarShape s{};
  const float h = size.y;
  const float drop = h * 0.08f;
  s.centre = {0, drop / 2};
  s.outer = {size.x, h - drop};
  s.outline = h * 0.12f;
  s.groove = {s.outer.x - 2 * s.outline, s.outer.y - 2 * s.outline};
  const float pad = h * 0.06f;
  s.fill = {s.groove.x - 2 * pad, s.groove.y - 2 * pad};
  return s;
}

void barBack(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const BarShape s = barShape(ctx.size);
  // Must equal the drop in barShape: the shadow's lower edge then falls exactly on the picture's
  // bottom edge.
  const float drop = ctx.size.y * 0.08f;
  c.fillRoundedRect(s.centre + Vec2{0, -drop}, s.outer, s.outer.y / 2, kShadow);
  c.fillRoundedRect(s.centre, s.outer, s.outer.y / 2, kInk);
  c.fillGradientRect(s.centre, s.groove, s.groove.y / 2, hex(0x140C33), hex(0x3B2F78));
  c.fillRoundedRect(s.centre + Vec2{0, s.groove.y * 0.25f}, {s.groove.x - s.groove.y, s.groove.y * 0.2f},
                    s.groove.y * 0.1f, fade(hex(0x000000), 0.25f));
}

// The fill and its shading, kept as one image. The white gloss band is
// painted under the stripes rather than over them: white over white blends
// the same in either order, and so the stripes alone are left to move.
void barFillBody(Canvas& c, const BarShape& s, const Hue& hue) {
  const float r = s.fill.y / 2;
  c.fillGradientRect(s.centre, s.fill, r, hue.light, hue.base);
  c.fillRoundedRect(s.centre + Vec2{0, -s.fill.y * 0.3f}, {s.fill.x - r, s.fill.y * 0.26f},
                    s.fill.y * 0.13f, fade(hue.dark, 0.45f));
  c.fillRoundedRect(s.centre + Vec2{0, s.fill.y * 0.2f}, {s.fill.x - r * 1.2f, s.fill.y * 0.24f},
                    s.fill.y * 0.12f, fade(kWhite, 0.45f));
}

// Slanted stripes over [from, to] along the bar, one every `spacing`, the
// first at `from`. They reach past the fill's top and bottom, where the
// clip cuts them, so wherever the pattern lands within a pixel the fill is
// striped from edge to edge.
void barStripes(Canvas& c, const BarShape& s, float from, float to, float spacing) {
  const float half = s.fill.y / 2;
  const float stripe = spacing * 0.45f;
  const float over = half * 0.25f;
  const float y0 = s.centre.y - half - over, y1 = s.centre.y + half + over;
  for (float x = from; x < to; x += spacing) {
    // The slant: half the fill's height across its height.
    const std::array<Vec2, 4> quad{Vec2{x - over / 2, y0}, Vec2{x + stripe - over / 2, y0},
                                   Vec2{x + stripe + half + over / 2, y1}, Vec2{x + half + over / 2, y1}};
    c.fillPolygon(quad, fade(kWhite, 0.16f));
  }
}

// The names of a fill's two kept images.
struct BarFillKeys {
  std::string_view body;
  std::string_view stripes;
};

void barFill(Canvas& c, const eng::PictureContext& ctx, const Hue& hue, const BarFillKeys& keys) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const BarShape s = barShape(ctx.size);
  stillLayer(c, keys.body, s.centre, s.fill, [&](Canvas& k) { barFillBody(k, s, hue); });
  // Slanted stripes drift along the bar so a filling bar feels alive. The
  // pattern never changes: it is one kept image of it, shown slid along,
  // and it moves on the screen a whole pixel at a time.
  const float spacing = s.fill.y * 1.4f;
  const float shift = fract(static_cast<float>(ctx.time) * 0.6f) * spacing;
  const Vec2 clip{s.fill.x - s.fill.y, s.fill.y};
  c.pushClip(s.centre, clip);
  {
    // Reaching a spacing past both ends of the clip, the pattern covers
    // it wherever it is slid to.
    const float from = -s.fill.x / 2 - spacing, to = s.fill.x / 2 + spacing;
    const Vec2 size{to - from + spacing + s.fill.y, s.fill.y * 1.6f};
    const Vec2 centre{(from + to) / 2, s.centre.y};
    SavedState slid(c);
    c.translate({shift, 0});
    c.translate(centre);
    c.cachedSprite(keys.stripes, size, [&](Canvas& k) {
      SavedState inside(k);
      k.translate(Vec2{} - centre);
      barStripes(k, s, from, to, spacing);
    });
  }
  c.popClip();
}

void levelBanner(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  ribbon(c, {0, 0}, ctx.size, kPurple);
  const float h = ctx.size.y;
  const float bandW = ctx.size.x * 0.78f;
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    // The larger ink star forms the outline of the gold one. For a 500 x 100 banner they sit at x
    // = -165 and 165.
    fillStar(c, {s * (bandW / 2 - h * 0.3f), h * 0.1f}, h * 0.16f, h * 0.07f, 5, 0, kInk);
    fillStar(c, {s * (bandW / 2 - h * 0.3f), h * 0.11f}, h * 0.12f, h * 0.05f, 5, 0, kGold);
  }
}

void coin(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {100, 100});
  if (!box.visible()) return;
  drawCoin(c, {0, 0}, 50);
}

void coinCounterBack(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const float h = ctx.size.y;
  // At 0.86 of the height and raised by 0.05, the plate spans -0.38 to 0.48 of it and the shadow
  // -0.46 to 0.40, so neither leaves the picture.
  const Vec2 size{ctx.size.x, h * 0.86f};
  const Vec2 centre{0, h * 0.05f};
  c.fillRoundedRect(centre + Vec2{0, -h * 0.08f}, size, size.y / 2, kShadow);
  outlinedPlate(c, centre, size, size.y / 2, h * 0.08f, hex(0x3A2D7A, 235), hex(0x231A52, 235));
}

void notice(Canvas& c, const eng::PictureContext& ctx, bool coinBadge) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const float h = ctx.size.y;
  const Vec2 size{ctx.size.x, h * 0.9f};
  const Vec2 centre{0, h * 0.05f};
  c.fillRoundedRect(centre + Vec2{0, -h * 0.08f}, size, h * 0.3f, kShadow);
  outlinedPlate(c, centre, size, h * 0.3f, h * 0.06f, hex(0x4A3A8F, 240), hex(0x2B2063, 240));
  // The accent line stops 0.4 h short of either side, clear of the 0.3 h corners.
  c.fillRect(centre + Vec2{0, size.y / 2 - h * 0.1f}, {size.x - h * 0.8f, h * 0.05f},
             fade(kOrange.light, 0.8f));
  const Vec2 badge{-size.x / 2 + h * 0.5f, centre.y};
  if (coinBadge) {
    drawCoin(c, badge, h * 0.3f);
    return;
  }
  c.fillCircle(badge + Vec2{0, -h * 0.03f}, h * 0.3f, kShadow);
  c.fillCircle(badge, h * 0.3f, kInk);
  c.fillCircle(badge, h * 0.25f, kOrange.base);
  c.fillEllipse(badge + Vec2{0, h * 0.08f}, {h * 0.19f, h * 0.12f}, fade(kOrange.light, 0.8f));
  // The bar ends at 0.06 h below the badge's centre and the dot starts at 0.085 h, which keeps the
  // exclamation mark's two parts separate.
  c.fillRoundedRect(badge + Vec2{0, h * 0.05f}, {h * 0.075f, h * 0.22f}, h * 0.035f, kWhite);
  c.fillCircle(badge + Vec2{0, -h * 0.13f}, h * 0.045f, kWhite);
}

// A cartoon glove pointing up. The silhouette (finger, palm, thumb) is drawn
// grown in ink and then white, so it has one outline; the curled fingers are
// outlined one by one on top so they read as separate.
struct HandPart {
  Vec2 centre;
  Vec2 size;
  float radius;
  // Counter-clockwise turn about the part's own centre; the thumb's 32 leans its top to the left.
  float degrees;
};

constexpr std::array<HandPart, 3> kSilhouette{{
    {{-10, 50}, {40, 104}, 20, 0},   // index finger
    {{6, -22}, {108, 92}, 38, 0},    // palm
    {{-42, -10}, {32, 66}, 16, 32},  // thumb
}};

// The order matters: neighbours overlap, and each finger's outline is drawn over the one before
// it, so the middle finger ends up in front.
constexpr std::array<HandPart, 3> kCurled{{
    {{66, -4}, {28, 34}, 14, -14},  // little finger
    {{46, 6}, {32, 40}, 16, -6},    // ring finger
    {{22, 12}, {34, 44}, 17, 0},    // middle finger
}};

void glove(Canvas& c) {
  constexpr float ow = 7;
  const Color glove = kWhite;
  const Color shade = hex(0xDCE3F2);
  const Vec2 cuff{6, -82};
  c.fillRoundedRect(cuff, {98 + 2 * ow, 30 + 2 * ow}, 10 + ow, kInk);
  c.fillGradientRect(cuff, {98, 30}, 10, kBlue.light, kBlue.base);
  c.fillRect(cuff + Vec2{0, -10}, {98, 7}, fade(kBlue.dark, 0.6f));
  for (const HandPart& p : kSilhouette) {
    fillRotatedRoundedRect(c, p.centre, p.size + Vec2{2 * ow, 2 * ow}, p.radius + ow, p.degrees,
                           kInk);
  }
  for (const HandPart& p : kSilhouette) {
    fillRotatedRoundedRect(c, p.centre, p.size, p.radius, p.degrees, glove);
  }
  c.fillRoundedRect({10, -54}, {90, 20}, 10, fade(shade, 0.7f));
  for (const HandPart& p : kCurled) {
    fillRotatedRoundedRect(c, p.centre, p.size + Vec2{2 * ow, 2 * ow}, p.radius + ow, p.degrees,
                           kInk);
    fillRotatedRoundedRect(c, p.centre, p.size, p.radius, p.degrees, glove);
    fillRotatedRoundedRect(c, p.centre + Vec2{0, -p.size.y * 0.28f}, {p.size.x * 0.7f, p.size.y * 0.3f},
                           p.radius * 0.5f, p.degrees, shade);
  }
  // Shine down the pointing finger.
  fillCapsule(c, {-19, 84}, {-19, 40}, 7, hex(0xEAF2FF));
}

// From the thumb's outline, 74 left of the centre, to the little finger's,
// 88 right; from the cuff's, 104 below, to the finger's tip, 109 above.
constexpr Vec2 kGloveCentre{8, 2};
constexpr Vec2 kGloveSize{176, 224};

void hand(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {200, 240});
  if (!box.visible()) return;
  const float phase = fract(static_cast<float>(ctx.time) * 1.1f);
  // Press down over the first half of each beat, then lift back.
  const float press = phase < 0.5f ? std::sin(phase * 2 * kPi * 0.5f) : 0.0f;
  const Vec2 tip{-10, 96};
  if (phase > 0.2f && phase < 0.85f) {
    const float k = (phase - 0.2f) / 0.65f;
    fillRing(c, tip, 8 + 30 * k, 14 + 32 * k, fade(kWhite, 0.75f * (1 - k)));
  }
  // The glove never changes shape: one kept image, shown pressed and tilted.
  SavedState saved(c);
  c.translate({0, -14 * press});
  c.rotate(-4 * press);
  stillLayer(c, "ui/hand/glove", kGloveCentre, kGloveSize, glove);
}

}  // namespace

void registerHud(eng::PictureLibrary& library) {
  addStillPicture(library, "ui/bar_back", barBack);
  addPicture(library, "ui/bar_fill",
             [](Canvas& c, const eng::PictureContext& ctx) {
               barFill(c, ctx, kGreen, {"ui/bar_fill/body", "ui/bar_fill/stripes"});
             });
  addStillPicture(library, "ui/percent_bar_back", barBack);
  addPicture(library, "ui/percent_bar_fill",
             [](Canvas& c, const eng::PictureContext& ctx) {
               barFill(c, ctx, kOrange, {"ui/percent_bar_fill/body", "ui/percent_bar_fill/stripes"});
             });
  addStillPicture(library, "ui/level_banner", levelBanner);
  addStillPicture(library, "ui/coin", coin);
  addStillPicture(library, "ui/coin_counter_bg", coinCounterBack);
  addStillPicture(library, "ui/notice",
                  [](Canvas& c, const eng::PictureContext& ctx) { notice(c, ctx, false); });
  addStillPicture(library, "ui/notice_coins",
                  [](Canvas& c, const eng::PictureContext& ctx) { notice(c, ctx, true); });
  addPicture(library, "ui/hand", hand);
}

}  // namespace content::art
