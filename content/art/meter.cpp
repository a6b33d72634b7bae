// The gauge the arrow swings over, the arrow itself and the plate behind the
// meter's score. Gauge and arrow share one pivot: the centre of their square
// pictures, so the two objects sit at the same position.
#include <array>
#include <cmath>
#include <string_view>

#include "content/art/meter_dial.h"
#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

constexpr Vec2 kDesign{1000, 1000};

// A band of the dial between two signed angles (degrees, positive = left of
// vertical). The edges sit half-way between the whole-degree stop values of
// neighbouring zones, since a stop is classified by its rounded angle.
struct Band {
  float from;
  float to;
  Color color;
  std::string_view label;  // empty: the fail band, marked with a cross
};

constexpr std::array<Band, 9> kBands{{
    {41.5f, 57.5f, hex(0xE8343F), ""},
    {26.5f, 41.5f, hex(0xFF8A1A), "20"},
    {13.5f, 26.5f, hex(0xFFD21F), "50"},
    {5.5f, 13.5f, hex(0x9BE22D), "80"},
    {-6.5f, 5.5f, hex(0x1ED36A), "100"},
    {-14.5f, -6.5f, hex(0x9BE22D), "80"},
    {-26.5f, -14.5f, hex(0xFFD21F), "50"},
    {-41.5f, -26.5f, hex(0xFF8A1A), "20"},
    {-58.5f, -41.5f, hex(0xE8343F), ""},
}};

// Signed angle (positive to the left) to canvas degrees counter-clockwise from +x.
constexpr float canvasAngle(float signedDegrees) { return 90.0f + signedDegrees; }

constexpr float kBandInner = kGaugeBandInner * kDesign.x;
constexpr float kBandOuter = kGaugeBandOuter * kDesign.x;
constexpr float kTrackInner = 424;
constexpr float kTrackOuter = 474;
constexpr float kLabelRadius = 449;

// One layer of the dial's outline, an upper half disc on a flat base with
// rounded bottom corners. Only the rim band of the half disc is filled (down
// to `innerRadius`): the layers nest, and filling each one whole would paint
// the big dial many times over for nothing.
void plate(Canvas& c, float radius, float innerRadius, float baseDepth, Color color) {
  c.fillArc({0, 0}, innerRadius, radius, 0, 180, color);
  c.fillRect({0, -baseDepth * 0.25f}, {2 * radius, baseDepth * 0.5f}, color);
  c.fillRoundedRect({0, -baseDepth / 2}, {2 * radius, baseDepth}, baseDepth * 0.45f, color);
}

void bandLabel(Canvas& c, const Band& band) {
  const float mid = (band.from + band.to) / 2;
  SavedState saved(c);
  c.translate(polar(canvasAngle(mid), kLabelRadius));
  c.rotate(mid);
  if (band.label.empty()) {
    fillCapsule(c, {-11, -11}, {11, 11}, 12, kInk);
    fillCapsule(c, {-11, 11}, {11, -11}, 12, kInk);
    fillCapsule(c, {-10, -10}, {10, 10}, 6, band.color);
    fillCapsule(c, {-10, 10}, {10, -10}, 6, band.color);
    return;
  }
  eng::TextStyle style;
  style.size = band.label.size() > 2 ? 38 : 42;
  style.color = darker(band.color, 0.08f);
  style.outline = kInk;
  style.outlineWidth = 6;
  c.text(band.label, {0, 0}, style);
}

// Angles of the perfect zone's edges: the zone glows, and its separators lie
// over the glow.
constexpr float kPerfectFrom = -6.5f;
constexpr float kPerfectTo = 5.5f;

void separator(Canvas& c, float signedDegrees) {
  const float a = canvasAngle(signedDegrees);
  c.strokeLine(polar(a, kBandInner - 4), polar(a, kBandOuter + 2), 6, kInk);
}

// Body: shadow, ink rim, gold bezel, cream number track, dark face.
void gaugeBody(Canvas& c) {
  {
    SavedState shadow(c);
    c.translate({0, -24});
    c.fillArc({0, 0}, 470, 498, 0, 180, kShadow);
    c.fillRoundedRect({0, -70}, {996, 140}, 63, kShadow);
  }
  plate(c, 498, 486, 140, kInk);
  plate(c, 488, 480, 130, kGoldDark);
  plate(c, 482, 474, 124, kGold);
  c.fillArc({0, 0}, 476, 482, 20, 160, fade(kGoldLight, 0.9f));
  plate(c, 476, 469, 118, kInk);
  c.fillArc({0, 0}, kTrackInner - 2, kTrackOuter - 2, 0, 180, kCream);
  c.fillArc({0, 0}, kTrackOuter - 16, kTrackOuter - 2, 0, 180, fade(kCreamDark, 0.8f));
  c.fillRoundedRect({0, -56}, {2 * 470.0f, 112}, 50, kGold);
  c.fillRect({0, -28}, {2 * 470.0f, 56}, kGold);
  c.fillRect({0, -100}, {2 * 420.0f, 10}, fade(kGoldDark, 0.7f));
  c.fillArc({0, 0}, kBandOuter - 2, kTrackInner, 0, 180, kInk);
  c.fillArc({0, 0}, kBandInner - 2, kBandOuter, 0, 180, hex(0x2C2F63));
  c.fillArc({0, 0}, 0, kBandInner, 0, 180, hex(0x23264F));
  c.fillRoundedRect({0, -40}, {2 * kBandOuter, 80}, 30, hex(0x23264F));
  c.fillRect({0, -20}, {2 * kBandOuter, 40}, hex(0x23264F));
  c.fillRect({0, 0}, {2 * kBandOuter, 4}, hex(0x2C2F63));
  c.fillArc({0, 0}, kBandInner - 30, kBandInner, 0, 180, fade(hex(0x3C4184), 0.6f));
}

// Zone bands, each lit towards the rim and shaded towards the centre.
void zoneBands(Canvas& c) {
  for (const Band& band : kBands) {
    const float a0 = canvasAngle(band.to < band.from ? band.to : band.from);
    const float a1 = canvasAngle(band.to < band.from ? band.from : band.to);
    c.fillArc({0, 0}, kBandInner, kBandOuter, a0, a1, band.color);
    c.fillArc({0, 0}, kBandOuter - 46, kBandOuter, a0, a1, fade(lighter(band.color, 0.5f), 0.5f));
    c.fillArc({0, 0}, kBandInner, kBandInner + 34, a0, a1, fade(darker(band.color, 0.4f), 0.45f));
  }
  // The perfect zone's gold edges (its glow, between them, is painted live).
  c.fillArc({0, 0}, kBandOuter - 8, kBandOuter, canvasAngle(kPerfectFrom), canvasAngle(kPerfectTo), kGold);
  c.fillArc({0, 0}, kBandInner, kBandInner + 8, canvasAngle(kPerfectFrom), canvasAngle(kPerfectTo), kGold);
}

// Ink edges of the band ring, separators between zones, ticks and numbers.
void gaugeMarks(Canvas& c) {
  const float first = canvasAngle(-58.5f), last = canvasAngle(57.5f);
  c.fillArc({0, 0}, kBandInner - 6, kBandInner, first, last, kInk);
  c.fillArc({0, 0}, kBandOuter, kTrackInner, first, last, kInk);
  for (const Band& band : kBands) {
    if (band.from != kPerfectFrom && band.from != kPerfectTo) separator(c, band.from);
  }
  separator(c, -58.5f);

  // Ticks on the track: every 2 degrees of the swing, longer every 10.
  for (int s = -58; s <= 57; s += 2) {
    const bool major = s % 10 == 0;
    const float a = canvasAngle(static_cast<float>(s));
    c.strokeLine(polar(a, kTrackInner), polar(a, kTrackInner + (major ? 18.0f : 9.0f)),
                 major ? 5.0f : 3.0f, fade(kInk, major ? 0.8f : 0.45f));
  }
  for (const Band& band : kBands) bandLabel(c, band);
}

// The hub socket under the arrow's cap, and the base's rivets.
void hubAndRivets(Canvas& c) {
  c.fillCircle({0, -4}, 96, fade(hex(0x000000), 0.3f));
  c.fillCircle({0, 0}, 90, kInk);
  c.fillCircle({0, 0}, 82, hex(0x3C4184));
  c.fillArc({0, 0}, 70, 82, 20, 160, fade(hex(0x6D74C4), 0.8f));
  // Small rivets on the base.
  for (int side = -1; side <= 1; side += 2) {
    const Vec2 rivet{static_cast<float>(side) * 430.0f, -60};
    c.fillCircle(rivet, 14, kGoldDark);
    c.fillCircle(rivet + Vec2{-2, 3}, 9, kGoldLight);
  }
}

// Everything of the dial but the glow and the two separators over it.
void gaugeStill(Canvas& c) {
  gaugeBody(c);
  zoneBands(c);
  gaugeMarks(c);
  hubAndRivets(c);
}

// The dial reaches from its shadow, 164 below the centre, to the rim, 498 above.
constexpr Vec2 kDialCentre{0, 167};
constexpr Vec2 kDialSize{1004, 672};

void gauge(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, kDesign);
  if (!box.visible()) return;
  stillLayer(c, "meter/gauge", kDialCentre, kDialSize, gaugeStill);
  // The perfect zone glows gently. Nothing of the dial but the zone's own
  // separators lies over it.
  const float glow = 0.5f + 0.5f * std::sin(static_cast<float>(ctx.time) * 2 * kPi * 0.8f);
  c.fillArc({0, 0}, kBandInner + 34, kBandOuter - 46, canvasAngle(kPerfectFrom), canvasAngle(kPerfectTo),
            fade(hex(0xC8FFB0), 0.15f + 0.2f * glow));
  separator(c, kPerfectFrom);
  separator(c, kPerfectTo);
}

// The needle with its shadow, in the arrow's own units.
void needle(Canvas& c) {
  const std::array<Vec2, 5> outline{Vec2{0, 405}, Vec2{26, 30}, Vec2{15, -78}, Vec2{-15, -78},
                                    Vec2{-26, 30}};
  {
    SavedState shadow(c);
    c.translate({10, -14});
    outlinedFan(c, {0, 60}, outline, 8, kShadow, kShadow);
  }
  outlinedFan(c, {0, 60}, outline, 9, hex(0xFF4B55));
  const std::array<Vec2, 4> right{Vec2{0, 405}, Vec2{26, 30}, Vec2{15, -78}, Vec2{0, -78}};
  c.fillPolygon(right, hex(0xC81F36));
  c.strokeLine({-9, 40}, {-2, 350}, 7, fade(hex(0xFFC2C6), 0.8f));
}

void hubCap(Canvas& c) {
  c.fillCircle({4, -8}, 66, kShadow);
  c.fillCircle({0, 0}, 64, kInk);
  c.fillCircle({0, 0}, 57, kGoldDark);
  c.fillCircle({0, 4}, 50, kGold);
  c.fillEllipse({0, 22}, {40, 24}, fade(kGoldLight, 0.8f));
  c.fillCircle({0, 0}, 19, kInk);
  c.fillCircle({0, 1}, 13, hex(0xFF4B55));
  fillRotatedEllipse(c, {-20, 30}, {13, 7}, 30, fade(kWhite, 0.85f));
}

// The needle reaches from its shadow's foot, 100 below the pivot, to its
// outlined tip, 414 above, and from its ink, 31 left, to its shadow, 41
// right; it is shown through a tapering outline around it, with room for
// the feather and the tips' miters. The cap's shadow reaches 70 right of the
// pivot and 74 below it.
constexpr Vec2 kNeedleCentre{5, 162};
constexpr Vec2 kNeedleSize{104, 560};
constexpr std::array<Vec2, 7> kNeedleOutline{Vec2{0, 440},    Vec2{24, 412},   Vec2{56, 12}, Vec2{38, -116},
                                             Vec2{-16, -116}, Vec2{-32, -102}, Vec2{-46, 28}};
constexpr Vec2 kCapCentre{3, -6};
constexpr Vec2 kCapSize{144, 144};

// The arrow turns as a whole (its object rotates) and never changes shape:
// it is kept as images shown turned each frame, rather than its shapes cut
// into triangles again at every new angle. The needle and the cap are kept
// apart, and the needle is shown through its outline, so that slanted it
// covers little more than itself.
void arrow(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, kDesign);
  if (!box.visible()) return;
  {
    SavedState saved(c);
    c.translate(kNeedleCentre);
    std::array<Vec2, kNeedleOutline.size()> around{};
    for (std::size_t i = 0; i < around.size(); ++i) around[i] = kNeedleOutline[i] - kNeedleCentre;
    c.cachedOutlinedLayer("meter/arrow/needle", kNeedleSize, around, [](Canvas& k) {
      SavedState inside(k);
      k.translate(Vec2{} - kNeedleCentre);
      needle(k);
    });
  }
  stillLayer(c, "meter/arrow/cap", kCapCentre, kCapSize, hubCap);
}

void scorePlate(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const float h = ctx.size.y;
  const Vec2 size{ctx.size.x, h * 0.92f};
  const Vec2 centre{0, h * 0.04f};
  c.fillRoundedRect(centre + Vec2{0, -h * 0.08f}, size, h * 0.3f, kShadow);
  c.fillRoundedRect(centre, size, h * 0.3f, kInk);
  c.fillGradientRect(centre, {size.x - h * 0.1f, size.y - h * 0.1f}, h * 0.26f, kGoldLight,
                     kGoldDark);
  outlinedPlate(c, centre, {size.x - h * 0.22f, size.y - h * 0.22f}, h * 0.2f, h * 0.04f,
                hex(0x23264F), hex(0x3C4184));
}

}  // namespace

void registerMeter(eng::PictureLibrary& library) {
  addPicture(library, "meter/gauge", gauge);
  addPicture(library, "meter/arrow", arrow);
  addStillPicture(library, "meter/score_plate", scorePlate);
}

}  // namespace content::art
