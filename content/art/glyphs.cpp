/*
 * Paints each icon from a few filled primitives around the origin, with y pointing up. drawGlyph
 * places and scales the canvas, then runs drawShape twice, first for the shadow and then for the
 * symbol, and drawShape hands over to one function per glyph. Those functions hold no state and
 * share one convention: ink paints the body and cut is painted over it to suggest a hole. Nothing
 * is really punched out, so the order of calls inside a glyph matters.
 */
#include "content/art/glyphs.h"

#include <array>

#include "content/art/palette.h"

namespace content::art {

namespace {

// Rounded triangle: a filled core with round-capped edges around it.
void roundTriangle(Canvas& c, Vec2 a, Vec2 b, Vec2 d, float round, Color color) {
  c.fillTriangle(a, b, d, color);
  fillCapsule(c, a, b, round, color);
  fillCapsule(c, b, d, round, color);
  fillCapsule(c, d, a, round, color);
}

void home(Canvas& c, Color ink, Color cut) {
  c.fillRect({22, 24}, {11, 22}, ink);
  roundTriangle(c, {-36, 4}, {0, 38}, {36, 4}, 8, ink);
  c.fillRoundedRect({0, -15}, {54, 44}, 5, ink);
  c.fillRoundedRect({0, -22}, {17, 28}, 6, cut);
}

void settings(Canvas& c, Color ink, Color cut) {
  for (int i = 0; i < 8; ++i) {
    // The half step of 22.5 puts the gaps, not the teeth, on the axes: 22.5, 67.5 and so on to
    // 337.5. Teeth are centred on the disc's rim, so the disc covers their inner ends.
    const float a = 22.5f + 45.0f * static_cast<float>(i);
    fillRotatedRoundedRect(c, polar(a, 29), {17, 18}, 4, a, ink);
  }
  c.fillCircle({0, 0}, 29, ink);
  c.fillCircle({0, 0}, 12, cut);
}

void play(Canvas& c, Color ink, Color) { roundTriangle(c, {-17, 28}, {-17, -28}, {30, 0}, 12, ink); }

void levels(Canvas& c, Color ink, Color cut) {
  for (int i = 0; i < 4; ++i) {
    const Vec2 at{(i % 2 == 0) ? -18.0f : 18.0f, (i < 2) ? 18.0f : -18.0f};
    c.fillRoundedRect(at, {31, 31}, 8, ink);
  }
  fillStar(c, {-18, 18}, 10, 4.5f, 5, 0, cut);
}

void store(Canvas& c, Color ink, Color cut) {
  strokeArc(c, {0, 10}, 15, 0, 180, 7, ink);
  c.fillRoundedRect({0, -12}, {60, 50}, 9, ink);
  c.fillCircle({-15, 2}, 4, cut);
  c.fillCircle({15, 2}, 4, cut);
  c.fillRoundedRect({0, -18}, {26, 6}, 3, cut);
}

void smile(Canvas& c, Color ink, Color) {
  fillRing(c, {0, 0}, 29, 38, ink);
  c.fillEllipse({-12, 9}, {5.5f, 7.5f}, ink);
  c.fillEllipse({12, 9}, {5.5f, 7.5f}, ink);
  strokeArc(c, {0, 2}, 18, 205, 335, 7, ink);
}

void leaderboard(Canvas& c, Color ink, Color cut) {
  // The three bars share the baseline y = -37 (-22 - 15, -14 - 23, -27 - 10), so changing a height
  // means moving its centre too.
  c.fillRoundedRect({-24, -22}, {22, 30}, 4, ink);
  c.fillRoundedRect({0, -14}, {22, 46}, 4, ink);
  c.fillRoundedRect({24, -27}, {22, 20}, 4, ink);
  c.fillRoundedRect({0, -37}, {72, 5}, 2, ink);
  fillStar(c, {0, 25}, 15, 6.5f, 5, 0, ink);
  c.fillRect({0, -8}, {4, 12}, cut);
}

void achievement(Canvas& c, Color ink, Color cut) {
  strokeArc(c, {-22, 14}, 12, 90, 270, 6, ink);
  strokeArc(c, {22, 14}, 12, -90, 90, 6, ink);
  c.fillRoundedRect({0, 26}, {50, 8}, 3, ink);
  fillHalfEllipse(c, {0, 26}, {24, 32}, false, ink);
  c.fillRect({0, -12}, {10, 14}, ink);
  c.fillRoundedRect({0, -27}, {38, 12}, 4, ink);
  fillStar(c, {0, 13}, 10, 4.5f, 5, 0, cut);
}

void privacy(Canvas& c, Color ink, Color cut) {
  const std::array<Vec2, 7> shield{Vec2{-30, 27}, Vec2{0, 38},  Vec2{30, 27},  Vec2{28, -4},
                                   Vec2{14, -27}, Vec2{0, -38}, Vec2{-14, -27}};
  c.fillPolygon(shield, ink);
  // The polygon closes straight from (-14, -27) to (-30, 27), passing x = -20.8 at y = -4. This
  // triangle pushes that side out to -28, matching the corner at 28 on the right.
  c.fillTriangle({-28, -4}, {-30, 27}, {-14, -27}, ink);
  fillCapsule(c, {-12, 1}, {-3, -10}, 7, cut);
  fillCapsule(c, {-3, -10}, {14, 13}, 7, cut);
}

void close(Canvas& c, Color ink, Color) {
  fillCapsule(c, {-21, -21}, {21, 21}, 16, ink);
  fillCapsule(c, {-21, 21}, {21, -21}, 16, ink);
}

void retry(Canvas& c, Color ink, Color) {
  strokeArc(c, {0, -2}, 24, 60, 330, 11, ink);
  const Vec2 p = Vec2{0, -2} + polar(60, 24);
  // Unit vectors at the arc's 60 degree start: `out` points away from its centre, `along`
  // clockwise into the 90 degree gap. The tip goes 15 forward and the base 5 back, so another
  // start angle needs new values here.
  const Vec2 along{0.866f, -0.5f};
  const Vec2 out{0.5f, 0.866f};
  roundTriangle(c, p + along * 15, p - along * 5 + out * 14, p - along * 5 - out * 14, 4, ink);
}

void video(Canvas& c, Color ink, Color cut) {
  c.fillRoundedRect({0, 5}, {68, 50}, 9, ink);
  c.fillRoundedRect({0, 5}, {55, 37}, 5, cut);
  roundTriangle(c, {-8, 15}, {-8, -5}, {11, 5}, 5, ink);
  c.fillRect({0, -24}, {9, 10}, ink);
  c.fillRoundedRect({0, -30}, {34, 7}, 3, ink);
}

void lock(Canvas& c, Color ink, Color cut) {
  strokeArc(c, {0, 10}, 16, 0, 180, 8, ink);
  // The legs carry on from the arc's feet at the same width of 8 and end at y = -2, below the
  // body's top edge at 6, so no gap shows.
  c.fillRect({-16, 4}, {8, 12}, ink);
  c.fillRect({16, 4}, {8, 12}, ink);
  c.fillRoundedRect({0, -14}, {52, 40}, 8, ink);
  c.fillCircle({0, -10}, 5.5f, cut);
  c.fillRoundedRect({0, -18}, {5, 12}, 2, cut);
}

void sound(Canvas& c, Color ink, Color) {
  c.fillRoundedRect({-21, 0}, {14, 22}, 3, ink);
  const std::array<Vec2, 4> cone{Vec2{-16, 11}, Vec2{4, 27}, Vec2{4, -27}, Vec2{-16, -11}};
  c.fillPolygon(cone, ink);
  strokeArc(c, {6, 0}, 14, -48, 48, 6, ink);
  strokeArc(c, {6, 0}, 26, -48, 48, 6, ink);
}

void music(Canvas& c, Color ink, Color) {
  fillRotatedEllipse(c, {-16, -22}, {12, 9}, 20, ink);
  fillRotatedEllipse(c, {20, -16}, {12, 9}, 20, ink);
  c.fillRect({-6, 2}, {6, 46}, ink);
  c.fillRect({30, 8}, {6, 46}, ink);
  const std::array<Vec2, 4> beam{Vec2{-9, 20}, Vec2{33, 28}, Vec2{33, 40}, Vec2{-9, 32}};
  c.fillPolygon(beam, ink);
}

void vibration(Canvas& c, Color ink, Color cut) {
  c.fillRoundedRect({0, 0}, {32, 56}, 7, ink);
  c.fillRoundedRect({0, 2}, {23, 40}, 3, cut);
  c.fillCircle({0, -23}, 2.5f, cut);
  strokeArc(c, {0, 0}, 27, 155, 205, 5, ink);
  strokeArc(c, {0, 0}, 38, 160, 200, 5, ink);
  strokeArc(c, {0, 0}, 27, -25, 25, 5, ink);
  strokeArc(c, {0, 0}, 38, -20, 20, 5, ink);
}

void check(Canvas& c, Color ink, Color) {
  fillCapsule(c, {-22, 2}, {-7, -15}, 13, ink);
  fillCapsule(c, {-7, -15}, {24, 18}, 13, ink);
}

// There is no default case: a Glyph value without a case of its own draws nothing.
void drawShape(Canvas& c, Glyph glyph, Color ink, Color cut) {
  switch (glyph) {
    case Glyph::Home: return home(c, ink, cut);
    case Glyph::Settings: return settings(c, ink, cut);
    case Glyph::Play: return play(c, ink, cut);
    case Glyph::Levels: return levels(c, ink, cut);
    case Glyph::Store: return store(c, ink, cut);
    case Glyph::Smile: return smile(c, ink, cut);
    case Glyph::Leaderboard: return leaderboard(c, ink, cut);
    case Glyph::Achievement: return achievement(c, ink, cut);
    case Glyph::Privacy: return privacy(c, ink, cut);
    case Glyph::Close: return close(c, ink, cut);
    case Glyph::Retry: return retry(c, ink, cut);
    case Glyph::Video: return video(c, ink, cut);
    case Glyph::Lock: return lock(c, ink, cut);
    case Glyph::Sound: return sound(c, ink, cut);
    case Glyph::Music: return music(c, ink, cut);
    case Glyph::Vibration: return vibration(c, ink, cut);
    case Glyph::Check: return check(c, ink, cut);
  }
}

}  // namespace

void drawGlyph(Canvas& c, Glyph glyph, Vec2 centre, float size, Color color, Color cutout) {
  SavedState saved(c);
  // Translating before scaling keeps `centre` in the caller's units; only the glyph and its shadow
  // offset shrink or grow with `size`.
  c.translate(centre);
  c.scale({size / 100, size / 100});
  {
    SavedState shadow(c);
    c.translate({0, -5});
    // Opaque, so overlapping parts of the glyph do not darken each other.
    const Color shade = darker(cutout, 0.35f);
    // Passing the shade as both colours fills the holes as well, so the shadow is one solid
    // silhouette. The block ends before the second pass, which must not inherit the 5 unit drop.
    drawShape(c, glyph, shade, shade);
  }
  drawShape(c, glyph, color, cutout);
}

}  // namespace content::art
