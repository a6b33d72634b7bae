// Headwear of the characters, drawn in the head's frame on top of the hair.
// One small painter per hat, found through a table in the order of Hat.
#include <algorithm>
#include <iterator>
#include <array>
#include <cmath>

#include "content/art/character_rig.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

// What every hat is placed by: the top of the head, the head's width, the
// hat's colour, and the look, layout and time for the few that need more.
struct HatPlace {
  // These are references, so a HatPlace must not outlive the look and layout it was made from.
  // drawHat builds one as a temporary for a single painter call.
  const CharacterLook& look;
  const Layout& layout;
  Vec2 crown;
  // Half the head's width, taken from the layout's rx. Most hats scale by it alone, so their
  // proportions hold on wide and narrow heads.
  float rx;
  Color color;
  float time;
};

// Fills the slot of Hat::None, so the table has no null entry and drawHat needs no special case
// for a bare head.
void nothing(Canvas&, const HatPlace&) {}

void cap(Canvas& c, const HatPlace& p) {
  // The base sits well below the crown so the dome wraps the head. With rx = 100 it lies 52 under
  // the crown and the dome rises 84, which leaves 32 showing above the head.
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.52f};
  // An ink half ellipse, larger by kOutline, goes under the coloured one to make the border. Both
  // share a base, so the flat lower edge gets no ink; the brim painted next covers it in part.
  fillHalfEllipse(c, base, {p.rx * 1.02f + kOutline, p.rx * 0.84f + kOutline}, true, kInk);
  fillHalfEllipse(c, base, {p.rx * 1.02f, p.rx * 0.84f}, true, p.color);
  inkEllipse(c, base + Vec2{p.rx * 0.45f, 0}, {p.rx * 0.75f, p.rx * 0.16f}, darker(p.color, 0.15f));
  inkCircle(c, base + Vec2{0, p.rx * 0.86f}, 11, darker(p.color, 0.2f));
  c.fillEllipse(base + Vec2{-p.rx * 0.35f, p.rx * 0.45f}, {p.rx * 0.2f, p.rx * 0.1f}, fade(kWhite, 0.4f));
}

void topHat(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.15f};
  inkRect(c, base + Vec2{0, p.rx * 0.55f}, {p.rx * 1.1f, p.rx * 1.05f}, 12, p.color);
  c.fillRect(base + Vec2{0, p.rx * 0.18f}, {p.rx * 1.1f, p.rx * 0.22f}, p.look.extraColor);
  // The brim comes after the tube and its band because it has to hide the tube's lower edge, which
  // lies only 0.025 rx above the base.
  inkRect(c, base, {p.rx * 1.75f, p.rx * 0.2f}, 10, p.color);
  c.fillRect(base + Vec2{-p.rx * 0.38f, p.rx * 0.7f}, {p.rx * 0.12f, p.rx * 0.6f}, fade(kWhite, 0.2f));
}

void crownHat(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.12f};
  const float w = p.rx * 1.1f, h = p.rx * 0.55f;
  inkRect(c, base + Vec2{0, h * 0.25f}, {w, h * 0.5f}, 6, kGold);
  for (int i = 0; i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1) * w * 0.36f;
    inkTriangle(c, base + Vec2{x - w * 0.2f, h * 0.45f}, base + Vec2{x + w * 0.2f, h * 0.45f},
                base + Vec2{x, h * 1.25f}, kGold);
    inkCircle(c, base + Vec2{x, h * 1.3f}, 9, kGoldLight);
  }
  // Repaints the band without ink. The points start at 0.45 h, inside the band, and this fill up
  // to 0.5 h hides their inked base lines so that band and points read as one piece.
  c.fillRect(base + Vec2{0, h * 0.3f}, {w, h * 0.4f}, kGold);
  for (int i = 0; i < 3; ++i) {
    // The gold is fixed, so the middle gem is the one place where the look's hat colour shows on a
    // crown.
    const Color gem = i == 1 ? p.color : hex(0x2DA8FF);
    c.fillCircle(base + Vec2{(static_cast<float>(i) - 1) * w * 0.32f, h * 0.26f}, 9, gem);
  }
  c.fillRect(base + Vec2{0, h * 0.44f}, {w * 0.9f, 5}, fade(kGoldLight, 0.8f));
}

void beanie(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.38f};
  fillHalfEllipse(c, base, {p.rx * 1.0f + kOutline, p.rx * 0.82f + kOutline}, true, kInk);
  fillHalfEllipse(c, base, {p.rx * 1.0f, p.rx * 0.82f}, true, p.color);
  // Five ribs at 0, 0.3 and 0.6 rx to each side. The outer ones end 0.65 rx above the base, where
  // the dome is about 0.66 rx high, so longer or wider-set ribs would stick out of it.
  for (int i = -2; i <= 2; ++i) {
    c.fillRect(base + Vec2{static_cast<float>(i) * p.rx * 0.3f, p.rx * 0.35f}, {8, p.rx * 0.6f},
               fade(darker(p.color, 0.2f), 0.6f));
  }
  inkRect(c, base, {p.rx * 2.05f, p.rx * 0.3f}, p.rx * 0.14f, lighter(p.color, 0.25f));
  inkCircle(c, base + Vec2{0, p.rx * 0.92f}, p.rx * 0.2f, kWhite);
}

void cowboy(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.2f};
  inkEllipse(c, base, {p.rx * 1.55f, p.rx * 0.24f}, p.color);
  inkRect(c, base + Vec2{0, p.rx * 0.35f}, {p.rx * 1.05f, p.rx * 0.7f}, p.rx * 0.3f, p.color);
  c.fillRect(base + Vec2{0, p.rx * 0.12f}, {p.rx * 1.05f, p.rx * 0.14f}, darker(p.color, 0.35f));
  // A darker notch pointing down from the top edge at 0.7 rx, which makes the flat block look
  // creased.
  c.fillTriangle(base + Vec2{-p.rx * 0.2f, p.rx * 0.7f}, base + Vec2{p.rx * 0.2f, p.rx * 0.7f},
                 base + Vec2{0, p.rx * 0.5f}, darker(p.color, 0.25f));
  c.fillEllipse(base + Vec2{-p.rx * 0.9f, p.rx * 0.08f}, {p.rx * 0.4f, p.rx * 0.07f}, fade(kWhite, 0.3f));
}

void bow(Canvas& c, const HatPlace& p) {
  const Vec2 at = p.crown + Vec2{p.rx * 0.55f, -p.rx * 0.12f};
  inkTriangle(c, at, at + Vec2{-p.rx * 0.42f, p.rx * 0.3f}, at + Vec2{-p.rx * 0.42f, -p.rx * 0.3f}, p.color);
  inkTriangle(c, at, at + Vec2{p.rx * 0.42f, p.rx * 0.3f}, at + Vec2{p.rx * 0.42f, -p.rx * 0.3f}, p.color);
  // The knot goes last, to cover the point where the two loops meet.
  inkCircle(c, at, p.rx * 0.12f, darker(p.color, 0.15f));
}

void headphones(Canvas& c, const HatPlace& p) {
  // Placed from the middle of the head and not from the crown, since the cups belong at ear
  // height. The arc's ends at 12 and 168 degrees fall inside the cups, which are painted over
  // them.
  const float y = -p.layout.ry * 0.05f;
  // The ink stroke is wider by twice kOutline, so a border of one kOutline is left on each side of
  // the coloured band.
  strokeArc(c, {0, y}, p.rx * 1.08f, 12, 168, 26 + 2 * kOutline, kInk);
  strokeArc(c, {0, y}, p.rx * 1.08f, 12, 168, 26, darker(p.color, 0.2f));
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    inkRect(c, {s * p.rx * 1.02f, y}, {p.rx * 0.34f, p.rx * 0.62f}, p.rx * 0.15f, p.color);
    c.fillRoundedRect({s * p.rx * 1.0f, y + p.rx * 0.12f}, {p.rx * 0.12f, p.rx * 0.26f}, 5,
                      fade(kWhite, 0.4f));
  }
}

void partyHat(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.2f};
  const Vec2 tip = base + Vec2{p.rx * 0.15f, p.rx * 1.25f};
  inkTriangle(c, base + Vec2{-p.rx * 0.5f, 0}, base + Vec2{p.rx * 0.5f, 0}, tip, p.color);
  for (int i = 1; i <= 2; ++i) {
    // Each stripe runs between points a third and then two thirds of the way up both slanted
    // edges. It narrows with the cone: over a base of 1.0 rx the stripes are about 0.67 rx and
    // 0.33 rx long.
    const float k = static_cast<float>(i) / 3;
    const Vec2 left = base + Vec2{-p.rx * 0.5f, 0} + (tip - (base + Vec2{-p.rx * 0.5f, 0})) * k;
    const Vec2 right = base + Vec2{p.rx * 0.5f, 0} + (tip - (base + Vec2{p.rx * 0.5f, 0})) * k;
    c.strokeLine(left, right, 12, kYellow.base);
  }
  const float bob = 4 * std::sin(p.time * 6);
  inkCircle(c, tip + Vec2{0, bob}, 18, kYellow.base);
}

void viking(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.45f};
  // The horns are painted before the dome, so it covers their roots. Each is a thick capsule and a
  // thinner one sharing a joint, which gives the bend and the taper.
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    inkCapsule(c, base + Vec2{s * p.rx * 0.75f, p.rx * 0.3f}, base + Vec2{s * p.rx * 1.1f, p.rx * 0.65f},
               30, hex(0xFFF1D6));
    inkCapsule(c, base + Vec2{s * p.rx * 1.1f, p.rx * 0.65f}, base + Vec2{s * p.rx * 1.12f, p.rx * 1.0f},
               18, hex(0xFFF1D6));
  }
  fillHalfEllipse(c, base, {p.rx * 0.98f + kOutline, p.rx * 0.8f + kOutline}, true, kInk);
  fillHalfEllipse(c, base, {p.rx * 0.98f, p.rx * 0.8f}, true, p.color);
  inkRect(c, base, {p.rx * 2.0f, p.rx * 0.22f}, 8, kGoldDark);
  c.fillRect(base + Vec2{0, p.rx * 0.45f}, {14, p.rx * 0.7f}, darker(p.color, 0.2f));
  c.fillEllipse(base + Vec2{-p.rx * 0.4f, p.rx * 0.5f}, {p.rx * 0.2f, p.rx * 0.1f}, fade(kWhite, 0.5f));
}

void chef(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.05f};
  for (int i = -1; i <= 1; ++i) {
    inkCircle(c, base + Vec2{static_cast<float>(i) * p.rx * 0.42f, p.rx * 0.7f}, p.rx * 0.38f, p.color);
  }
  // Plain fill over the lower part of the three puffs: it wipes out their inked undersides so they
  // merge into one cloud above the band.
  c.fillRect(base + Vec2{0, p.rx * 0.45f}, {p.rx * 1.2f, p.rx * 0.4f}, p.color);
  inkRect(c, base + Vec2{0, p.rx * 0.15f}, {p.rx * 1.25f, p.rx * 0.34f}, 8, p.color);
  c.fillRect(base + Vec2{0, p.rx * 0.34f}, {p.rx * 1.1f, 5}, fade(hex(0xC8CCE0), 0.8f));
}

void flower(Canvas& c, const HatPlace& p) {
  const Vec2 at = p.crown + Vec2{-p.rx * 0.55f, -p.rx * 0.18f};
  const float spin = p.time * 10;
  // Neighbouring petals overlap, their centres being about 0.24 rx apart and each 0.3 rx wide. The
  // first loop therefore inks all five and the second fills them again, which removes the outlines
  // inside the flower. Both loops need the same spin.
  for (int i = 0; i < 5; ++i) inkCircle(c, at + polar(spin + 72.0f * i, p.rx * 0.2f), p.rx * 0.15f, p.color);
  for (int i = 0; i < 5; ++i) c.fillCircle(at + polar(spin + 72.0f * i, p.rx * 0.2f), p.rx * 0.15f, p.color);
  inkCircle(c, at, p.rx * 0.12f, kYellow.base);
}

void wizard(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.25f};
  const float flop = 6 * std::sin(p.time * 2);
  inkTriangle(c, base + Vec2{-p.rx * 0.62f, 0}, base + Vec2{p.rx * 0.62f, 0},
              base + Vec2{p.rx * 0.25f, p.rx * 1.3f}, p.color);
  // Only the far corner takes the flop. The other two stay fixed near the top of the cone, so the
  // tip bends without coming loose.
  inkTriangle(c, base + Vec2{p.rx * 0.1f, p.rx * 1.15f}, base + Vec2{p.rx * 0.4f, p.rx * 1.25f},
              base + Vec2{p.rx * 0.75f + flop, p.rx * 1.05f}, p.color);
  inkEllipse(c, base, {p.rx * 1.25f, p.rx * 0.18f}, darker(p.color, 0.15f));
  fillStar(c, base + Vec2{-p.rx * 0.1f, p.rx * 0.55f}, 20, 9, 5, 0, kGold);
  fillStar(c, base + Vec2{p.rx * 0.25f, p.rx * 0.3f}, 12, 5, 5, 15, kGoldLight);
}

void headband(Canvas& c, const HatPlace& p) {
  const float y = p.layout.merged ? p.layout.ry * 0.55f : p.layout.ry * 0.45f;
  // Half the width of an ellipse at 0.45 of its height: the root of 1 - 0.2025 is about 0.893, so
  // with rx = 100 the band reaches 89 to each side and ends on the outline of an unmerged head.
  const float half = std::sqrt(std::max(0.0f, 1 - 0.45f * 0.45f)) * p.rx;
  c.fillRect({0, y}, {2 * half, 34}, kInk);
  c.fillRect({0, y}, {2 * half, 22}, p.color);
  c.fillRect({0, y + 4}, {2 * half, 5}, fade(kWhite, 0.5f));
  const float flap = 8 * std::sin(p.time * 5);
  inkCapsule(c, {half, y}, {half + 36, y - 30 + flap}, 14, p.color);
  // Takes the flap with the opposite sign and half the size, so the two ends swing against each
  // other.
  inkCapsule(c, {half, y}, {half + 46, y + 4 - flap * 0.5f}, 14, p.color);
}

void horns(Canvas& c, const HatPlace& p) {
for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    inkTriangle(c, p.crown + Vec2{s * p.rx * 0.28f, -p.rx * 0.22f}, p.crown + Vec2{s * p.rx * 0.62f, -p.rx * 0.3f},
                p.crown + Vec2{s * p.rx * 0.62f, p.rx * 0.35f}, p.color);
  }
}

void helmet(Canvas& c, const HatPlace& p) {
  const Vec2 centre{0, 0};
  // Uses the larger radius, so the bubble encloses the head in both directions: rx = 100 and ry =
  // 90 give r = 150. The faint fill is what keeps the face visible beneath it.
  const float r = std::max(p.layout.rx, p.layout.ry) * 1.5f;
  fillRing(c, centre, r, r + kOutline, kInk);
  c.fillCircle(centre, r, fade(p.color, 0.22f));
  c.fillArc(centre, r * 0.78f, r * 0.9f, 110, 160, fade(kWhite, 0.75f));
  c.fillCircle(centre + polar(55, r * 0.82f), r * 0.06f, fade(kWhite, 0.8f));
}

void propeller(Canvas& c, const HatPlace& p) {
  const Vec2 base = p.crown + Vec2{0, -p.rx * 0.3f};
  fillHalfEllipse(c, base, {p.rx * 0.8f + kOutline, p.rx * 0.6f + kOutline}, true, kInk);
  fillHalfEllipse(c, base, {p.rx * 0.8f, p.rx * 0.6f}, true, p.color);
  for (int i = 0; i < 4; ++i) {
    const float a = 90.0f * static_cast<float>(i);
    c.fillArc(base, 0, p.rx * 0.6f, a, a + 45, fade(kYellow.base, 0.9f));
  }
  c.fillRect(base + Vec2{0, p.rx * 0.7f}, {8, p.rx * 0.22f}, kInk);
  const float spin = std::cos(p.time * 14);
  // The cosine swings through zero, so its absolute value narrows and widens the blade as if it
  // turned edge-on, and never makes a negative radius. With rx = 100 the half width runs from 63
  // down to 8.
  inkEllipse(c, base + Vec2{0, p.rx * 0.84f}, {p.rx * 0.55f * std::fabs(spin) + 8, 10}, kRed.base);
  inkCircle(c, base + Vec2{0, p.rx * 0.84f}, 9, kGold);
}

using HatPainter = void (*)(Canvas&, const HatPlace&);
// Indexed by the value of Hat, so the entries must follow the enum's order; two swapped painters
// would still compile. The size comes from Hat::Propeller, so a hat added after it needs a new
// bound here as well, or drawHat will draw nothing for it.
constexpr std::array<HatPainter, static_cast<std::size_t>(Hat::Propeller) + 1> kHats{
    nothing,
    cap,
    topHat,
    crownHat,
    beanie,
    cowboy,
    bow,
    headphones,
    partyHat,
    viking,
    chef,
    flower,
    wizard,
    headband,
    horns,
    helmet,
    propeller,
};
// Entries left out of the list become null pointers, so a hat added to the enum before Propeller
// without a painter stops the build here and not at a call through null.
static_assert(std::none_of(std::begin(kHats), std::end(kHats), [](HatPainter h) { return h == nullptr; }),
              "every hat has a painter");

}  // namespace

void drawHat(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const auto index = static_cast<std::size_t>(look.hat);
  // A value beyond the table draws no hat. A negative one also ends up here, because the cast to
  // an unsigned type makes it very large.
  if (index >= kHats.size()) return;
  kHats[index](c, HatPlace{look, l, Vec2{0, headTop(l)}, l.rx, look.hatColor, time});
}

// Has to name each hat whose painter reads p.time. headStepMoves passes this answer on for the Hat
// step.
bool hatMoves(Hat hat) {
  // The party hat's pompom bobs, the flower spins, the wizard's tip flops,
  // the headband's ends flap and the propeller turns.
  return hat == Hat::Party || hat == Hat::Flower || hat == Hat::Wizard || hat == Hat::Headband ||
         hat == Hat::Propeller;
}

}  // namespace content::art
