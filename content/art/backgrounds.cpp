// The twelve background scenes of the store ("bg/Theme-0" ... "bg/Theme-11").
// Each keeps its detail at the top and bottom of the portrait screen and
// leaves the middle, where the gauge and the character stand, calm.
#include <array>
#include <cmath>
#include <string>

#include "content/art/palette.h"
#include "content/art/picture_registry.h"
#include "content/art/scenery.h"

namespace content::art {

namespace {

using Theme = void (*)(Canvas&, const Frame&, float);

constexpr Color kCloud = hex(0xFFFFFF, 235);
constexpr Color kCloudShade = hex(0xD6ECFA, 220);

// The clouds drift high above the hills and trees: everything else is still.
void meadowStill(Canvas& c, const Frame& f) {
  // The fractions are heights with 0 at the bottom and 1 at the top, as everywhere in these
  // scenes. The lowest stop, 0.3, is about where the hills begin, so the palest sky lies along the
  // horizon.
  skyGradient(c, f, {{1.0f, hex(0x35B6F5)}, {0.55f, hex(0x8FDCFF)}, {0.3f, hex(0xD8F5FF)}});
  glowingDisc(c, f.at(0.8f, 0.9f), 80 * f.u, hex(0xFFF07A), hex(0xFFF6B0));
  hill(c, f, 0.15f, 0.33f, 900, 200, hex(0xA6E07A));
  hill(c, f, 0.85f, 0.31f, 1000, 180, hex(0x96D86A));
  // The trees stand out at the sides: the home screen's round buttons sit
  // on these hills, and a crown peeking out behind one looks like a mistake.
  roundTree(c, f.at(0.95f, 0.3f), 110 * f.u, hex(0x5DBE3E), hex(0x45A02E), hex(0x8A5A2B));
  roundTree(c, f.at(0.05f, 0.31f), 80 * f.u, hex(0x5DBE3E), hex(0x45A02E), hex(0x8A5A2B));
  // Painting order is depth here: the nearer, darker hills come after the far ones and the trees,
  // so they cover whatever reaches down behind them.
  hill(c, f, 0.3f, 0.24f, 1300, 170, hex(0x6CC64A));
  hill(c, f, 0.95f, 0.21f, 900, 140, hex(0x5AB83C));
  groundBand(c, f, 0.11f, hex(0x4AA832));
  hill(c, f, 0.5f, 0.14f, 1500, 90, hex(0x4AA832));
  speckles(c, f, 26, 11, 0.02f, 0.17f, 9, {hex(0xFFFFFF), hex(0xFF8AD8), hex(0xFFE45C)});
}

// Each scene splits in two: a part that takes no time value and is handed to stillBand under a
// name, and moving parts drawn directly with t. Anything put into meadowStill therefore has to
// look the same at every t.
void sunnyMeadow(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-0", 0, 1, [&f](Canvas& still) { meadowStill(still, f); });
  // The three clouds get different rates (8, 5, 11) and different starts (0.15, 0.7, 0.45), so
  // they do not cross the sky as one group. The smaller ones float lower, which makes them look
  // further away.
  cloud(c, {drift(f, t, 8, 0.15f, 200), f.y(0.8f)}, 0.9f * f.u, kCloud, kCloudShade);
  cloud(c, {drift(f, t, 5, 0.7f, 200), f.y(0.62f)}, 0.6f * f.u, kCloud, kCloudShade);
  cloud(c, {drift(f, t, 11, 0.45f, 200), f.y(0.5f)}, 0.45f * f.u, fade(kCloud, 0.8f), kCloudShade);
}

// Stars and birds keep to the sky above the sun and the mountains.
void sunsetStill(Canvas& c, const Frame& f) {
  skyGradient(c, f,
              {{1.0f, hex(0x2E1A66)}, {0.72f, hex(0x8C3B8F)}, {0.48f, hex(0xF0607A)},
               {0.3f, hex(0xFF9F5A)}, {0.2f, hex(0xFFD27A)}});
  const Vec2 sun = f.at(0.5f, 0.24f);
  const float r = 210 * f.u;
  glowingDisc(c, sun, r, hex(0xFFE07A), hex(0xFFB070));
  // Retro stripes across the lower half of the sun.
  for (int i = 0; i < 4; ++i) {
    // The stripes start 0.15 r under the sun's centre and step down by 0.22 r, so the last one (i
    // = 3) lies at 0.81 r, still on the disc.
    const float y = sun.y - r * (0.15f + 0.22f * static_cast<float>(i));
    // The width of 2.2 r is more than the disc's 2 r, so a stripe cuts right through from edge to
    // edge. The thickness grows downwards from 0.04 r to 0.115 r, or from 8.4 to about 24 units at
    // r = 210.
    c.fillRect({sun.x, y}, {2.2f * r, r * (0.04f + 0.025f * static_cast<float>(i))},
               fade(hex(0xFF8A5A), 0.9f));
  }
  const std::array<Vec2, 5> peaks{Vec2{0.05f, 0.29f}, Vec2{0.3f, 0.33f}, Vec2{0.55f, 0.27f},
                                  Vec2{0.78f, 0.34f}, Vec2{1.0f, 0.28f}};
  // Each mountain reaches 0.28 of the width to both sides while neighbours stand at most 0.25
  // apart, so the triangles overlap into one ridge. All share a flat base at 0.18; the hills and
  // ground come afterwards to lie in front of it.
  for (const Vec2 p : peaks) {
    c.fillTriangle(f.at(p.x - 0.28f, 0.18f), f.at(p.x + 0.28f, 0.18f), f.at(p.x, p.y), hex(0x6B2F7A));
  }
  hill(c, f, 0.2f, 0.2f, 1200, 140, hex(0x4A2163));
  hill(c, f, 0.85f, 0.18f, 1100, 120, hex(0x3F1C57));
  groundBand(c, f, 0.1f, hex(0x2E1442));
  hill(c, f, 0.5f, 0.12f, 1600, 70, hex(0x2E1442));
}

// The stars and birds are drawn after the whole still picture, so nothing in it can hide them.
// They have to be kept clear of the sun and mountains by their heights alone.
void sunsetGlow(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-1", 0, 1, [&f](Canvas& still) { sunsetStill(still, f); });
  starField(c, f, 22, 200, t, 0.78f, hex(0xFFE9F6));
  for (int i = 0; i < 3; ++i) {
    // The birds start at 0.2, 0.45 and 0.7 across, at heights 0.66, 0.70 and 0.66, so they fly as
    // a loose group and not in a line.
    const float fx = 0.2f + 0.25f * static_cast<float>(i);
    const Vec2 bird{drift(f, t, 14, fx, 60), f.y(0.66f + 0.04f * static_cast<float>(i % 2))};
    // Adding i shifts the phase so the birds do not beat in step. With the fixed lift of 6, the
    // wing tips move between 2 units below and 14 above the body, while the point where both wings
    // meet stays on the path.
    const float flap = 8 * std::sin(t * 5 + i) * f.u;
    fillCapsule(c, bird + Vec2{-22 * f.u, 6 * f.u + flap}, bird, 5 * f.u, hex(0x3A1D58));
    fillCapsule(c, bird, bird + Vec2{22 * f.u, 6 * f.u + flap}, 5 * f.u, hex(0x3A1D58));
  }
}

// The waves roll under the sand's edge and the palm sways in front of them:
// the sky and the sea lie under them, the sand over them.
void beachBack(Canvas& c, const Frame& f) {
  // The last sky stop, 0.36, is also the top edge of the sea, so the sky is palest exactly at the
  // horizon. Change both together.
  skyGradient(c, f, {{1.0f, hex(0x1FA8F0)}, {0.6f, hex(0x7AD8FF)}, {0.36f, hex(0xCFF4FF)}});
  glowingDisc(c, f.at(0.2f, 0.86f), 75 * f.u, hex(0xFFF07A), hex(0xFFFBD0));
  // Sea to the horizon, with a sail on it (the waves stay below the boat).
  c.fillGradientRect({0, (f.y(0.36f) + f.y(0.18f)) / 2}, {f.w, f.y(0.36f) - f.y(0.18f)}, 0,
                     hex(0x2EC4E8), hex(0x0E86C4));
  const Vec2 boat = f.at(0.62f, 0.35f);
  // The hull is a trapezoid made of two triangles that share the diagonal from (-30, 0) to (20,
  // -12): 60 units wide at the deck, 44 at the keel and 12 deep.
  c.fillTriangle(boat + Vec2{-30 * f.u, 0}, boat + Vec2{30 * f.u, 0},
                 boat + Vec2{20 * f.u, -12 * f.u}, hex(0x8A4B2A));
  c.fillTriangle(boat + Vec2{-24 * f.u, -12 * f.u}, boat + Vec2{20 * f.u, -12 * f.u},
                 boat + Vec2{-30 * f.u, 0}, hex(0x8A4B2A));
  // The two sails stop 2 units short of the middle on either side, and the 4 unit gap between them
  // reads as the mast.
  c.fillTriangle(boat + Vec2{2 * f.u, 4 * f.u}, boat + Vec2{2 * f.u, 70 * f.u},
                 boat + Vec2{34 * f.u, 8 * f.u}, kWhite);
  c.fillTriangle(boat + Vec2{-2 * f.u, 4 * f.u}, boat + Vec2{-2 * f.u, 56 * f.u},
                 boat + Vec2{-26 * f.u, 8 * f.u}, hex(0xFF6F6F));
}

// Sand with a lick of surf.
void beachSand(Canvas& c, const Frame& f) {
  // The same hill is drawn twice, the second time 0.015 of the height lower. What stays uncovered
  // of the first is the pale rim along the water.
  hill(c, f, 0.5f, 0.2f, 2200, 90, hex(0xFFF1C9));
  hill(c, f, 0.5f, 0.185f, 2200, 90, hex(0xFFE0A0));
  groundBand(c, f, 0.1f, hex(0xF6C878));
  hill(c, f, 0.3f, 0.13f, 1600, 60, hex(0xF6C878));
  speckles(c, f, 10, 300, 0.03f, 0.12f, 7, {hex(0xFFFFFF), hex(0xFF9F80)});
}

// The still part is cut into two named layers because the waves and clouds have to be painted
// between them: sky and sea first, then the moving things, then the sand, then the palm.
void tropicalBeach(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-2", 0, 1, [&f](Canvas& still) { beachBack(still, f); });
  cloud(c, {drift(f, t, 6, 0.65f, 200), f.y(0.78f)}, 0.8f * f.u, kCloud, kCloudShade);
  cloud(c, {drift(f, t, 9, 0.25f, 200), f.y(0.6f)}, 0.5f * f.u, kCloud, kCloudShade);
  for (int i = 0; i < 7; ++i) {
    // A wave needs 100 units of t to cross the whole width, and odd rows run the other way. Their
    // sum falls below zero with time, for example 0.14 - 0.2 = -0.06 at t = 20 for i = 1, so fract
    // has to wrap it back into the range 0 to 1 (here 0.94).
    const float fx = fract(0.14f * static_cast<float>(i) + t * 0.01f * (i % 2 == 0 ? 1 : -1));
    // The rows climb from 0.2 to 0.332, which keeps the highest one under the boat at 0.35. The
    // lowest starts at the height of the sand's edge and is partly covered by it.
    const float fy = 0.2f + 0.022f * static_cast<float>(i);
    c.fillRoundedRect(f.at(fx, fy), {(60 + 30 * (i % 3)) * f.u, 6 * f.u}, 3 * f.u,
                      fade(kWhite, 0.55f));
  }
  stillBand(c, f, "bg/Theme-2/sand", 0, 0.22f, [&f](Canvas& still) { beachSand(still, f); });
  // A palm leaning in from the right.
  const Vec2 root = f.at(0.9f, 0.08f);
  // The trunk is a chain of seven capsules, each starting where the last one ended. After the loop
  // prev holds the top of the trunk, and the fronds and coconuts below hang on it, so they must
  // stay after the loop.
  Vec2 prev = root;
  for (int i = 1; i <= 7; ++i) {
    const float k = static_cast<float>(i) / 7;
    // The height grows evenly with k but the lean grows with its square, so the trunk leaves the
    // ground upright and bends more and more to the left. At k = 1 it is 140 units left of the
    // root and 520 above it.
    const Vec2 p = root + Vec2{-140 * f.u * k * k, 520 * f.u * k};
    fillCapsule(c, prev, p, (34 - 10 * k) * f.u, i % 2 == 0 ? hex(0x9A6234) : hex(0xB5773E));
    prev = p;
  }
  // One angle in degrees, at most 4 either way, is added to every frond, so the crown rocks as a
  // whole while the trunk stands still.
  const float sway = 4 * std::sin(t * 1.3f);
  for (int i = 0; i < 6; ++i) {
    // Angles count from the right, with 90 pointing up. The six fronds fan out at -20, 18, 56, 94,
    // 132 and 170 degrees before the sway.
    const float a = -20.0f + 38.0f * static_cast<float>(i) + sway;
    const Vec2 mid = prev + polar(a, 110 * f.u);
    fillRotatedEllipse(c, mid, {120 * f.u, 26 * f.u}, a, hex(0x2FA84A));
    // The direction a + 90 is at a right angle to the frond, so the lighter, thinner ellipse
    // shifts sideways across the leaf and not along it. It turns with the frond because it uses
    // the same angle.
    fillRotatedEllipse(c, mid + polar(a + 90, 6 * f.u), {100 * f.u, 12 * f.u}, a, hex(0x58CC60));
  }
  // The coconuts come last so that they cover the point where the fronds meet.
  c.fillCircle(prev + Vec2{-14 * f.u, -10 * f.u}, 16 * f.u, hex(0x7A4A24));
  c.fillCircle(prev + Vec2{12 * f.u, -14 * f.u}, 16 * f.u, hex(0x6A3E1E));
}

// Light rays sway over the hills and the far pines, which are still; the
// sun and a cloud are painted over the rays.
void forestHills(Canvas& c, const Frame& f) {
  hill(c, f, 0.25f, 0.42f, 1200, 200, hex(0x9ED8C0));
  hill(c, f, 0.8f, 0.4f, 1100, 180, hex(0x8CCFB4));
  for (int i = 0; i < 9; ++i) {
    // The jitter of up to 0.03 is smaller than the step of 0.12, so the trees keep their order and
    // neighbours stand 0.09 to 0.15 apart. The random values depend on the index alone, which
    // keeps every tree in its place.
    const float fx = 0.02f + 0.12f * static_cast<float>(i) + 0.03f * hash01(i + 50);
    pineTree(c, f.at(fx, 0.3f), (150 + 60 * hash01(i + 60)) * f.u, hex(0x6CB894), hex(0x55806A), false);
  }
  hill(c, f, 0.5f, 0.28f, 2000, 90, hex(0x5AAE82));
  for (int i = 0; i < 7; ++i) {
    const float fx = 0.04f + 0.16f * static_cast<float>(i) + 0.04f * hash01(i + 70);
    pineTree(c, f.at(fx, 0.17f), (260 + 80 * hash01(i + 80)) * f.u, hex(0x3A9468), hex(0x6B4A2E), false);
  }
  groundBand(c, f, 0.12f, hex(0x2E7D55));
  hill(c, f, 0.5f, 0.14f, 1800, 60, hex(0x2E7D55));
  // These two tall pines follow the ground band because they stand in front of it, with their feet
  // almost at the lower edge of the screen.
  pineTree(c, f.at(0.06f, 0.02f), 520 * f.u, hex(0x1F6B48), hex(0x5A3A22), false);
  pineTree(c, f.at(0.94f, 0.0f), 600 * f.u, hex(0x1F6B48), hex(0x5A3A22), false);
  speckles(c, f, 14, 90, 0.02f, 0.1f, 7, {hex(0xFFFFFF), hex(0xFFE45C)});
}

// Sky and hills are separate still layers because the swaying rays go between them. Merging the
// two would put the rays either over the hills or under the sky.
void pineForest(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-3/sky", 0, 1, [&f](Canvas& still) {
    skyGradient(still, f, {{1.0f, hex(0x4CC7B0)}, {0.6f, hex(0xA8EBD8)}, {0.35f, hex(0xEAFFF6)}});
  });
  for (int i = 0; i < 5; ++i) {
    const float x = f.x(0.2f + 0.16f * static_cast<float>(i));
    // Only the lower tip of a ray moves: the 60 unit edge at the top of the screen is fixed, and
    // the tip hangs 160 units to the left of it, give or take 30. The tips end at 0.35, where the
    // hills drawn later cover them.
    const float sway = 30 * std::sin(t * 0.3f + i) * f.u;
    c.fillTriangle({x - 30 * f.u, f.y(1)}, {x + 30 * f.u, f.y(1)},
                   {x + sway - 160 * f.u, f.y(0.35f)}, fade(kWhite, 0.12f));
  }
  glowingDisc(c, f.at(0.3f, 0.88f), 60 * f.u, hex(0xFFFBD6), hex(0xFFFFFF));
  stillBand(c, f, "bg/Theme-3", 0, 0.45f, [&f](Canvas& still) { forestHills(still, f); });
  // The cloud floats between the sun and the hills, over neither.
  cloud(c, {drift(f, t, 6, 0.7f, 200), f.y(0.72f)}, 0.6f * f.u, fade(kCloud, 0.9f), kCloudShade);
}

// Stars twinkle behind the moon and the far skyline; a few windows flicker.
void cityStreets(Canvas& c, const Frame& f, float t, bool flickering) {
  // Far skyline.
  if (!flickering) {
    // Dividing by 11 puts the first tower on the left edge and the twelfth on the right, so the
    // skyline has no gap at the sides. Height and width use separate index ranges (500 and 520) so
    // that they vary independently.
    for (int i = 0; i < 12; ++i) {
      const float fx = static_cast<float>(i) / 11;
      const float hgt = (260 + 260 * hash01(i + 500)) * f.u;
      const float wid = (90 + 50 * hash01(i + 520)) * f.u;
      c.fillRect({f.x(fx), f.y(0.2f) + hgt / 2}, {wid, hgt}, hex(0x2C2766));
    }
  }
  // Near buildings with lit windows: the still ones, or only the flickering ones.
  for (int i = 0; i < 7; ++i) {
    // Position and size are worked out before looking at the flag, from the index alone. Both
    // passes must get the same numbers, or the flickering windows would miss the walls painted by
    // the still pass.
    const float fx = 0.07f + 0.145f * static_cast<float>(i);
    const float hgt = (300 + 240 * hash01(i + 600)) * f.u;
    const float wid = (130 + 40 * hash01(i + 610)) * f.u;
    const Vec2 base{f.x(fx), f.y(0.1f)};
    if (!flickering) {
      c.fillRect(base + Vec2{0, hgt / 2}, {wid, hgt}, hex(0x1B1748));
      c.fillRect(base + Vec2{-wid * 0.35f, hgt / 2}, {wid * 0.3f, hgt}, hex(0x221D55));
      // Only buildings 1 and 4 get a pointed roof.
      if (i % 3 == 1) c.fillTriangle(base + Vec2{-wid / 2, hgt}, base + Vec2{wid / 2, hgt},
                                     base + Vec2{0, hgt + 60 * f.u}, hex(0x1B1748));
    }
    for (int row = 0; row < 9; ++row) {
      for (int col = 0; col < 3; ++col) {
        // Building, row and column each have their own decimal places, so every window has its own
        // number: building 2, row 3, column 1 gives 231. This holds while there are at most ten
        // rows and ten columns.
        const auto k = static_cast<std::uint32_t>(i * 100 + row * 10 + col);
        // These windows are dark. Nothing is drawn for them in either pass, and the wall shows.
        if (hash01(k) < 0.45f) continue;
        // Rows count down from the roof, the first 40 units below it and then one every 46.
        const float y = hgt - (40 + 46 * static_cast<float>(row)) * f.u;
        // Low buildings run out of wall before row 8. At 300 units, row 5 sits 30 above the base
        // and is kept, while row 6 would land at -16 and is dropped.
        if (y < 20 * f.u) continue;
        // The same test with opposite flags divides the lit windows between the passes, so each
        // one is drawn by exactly one of them. A window drawn by both would have a steady light
        // under its flicker.
        if ((hash01(k + 7) < 0.1f) != flickering) continue;
        const float x = (static_cast<float>(col) - 1) * wid * 0.28f;
        // The brightness swings between 0.2 and 1, and the window number in the phase keeps
        // neighbours out of step. In the still pass it is a constant 1, so t has no effect there.
        const float flicker = flickering ? 0.6f + 0.4f * std::sin(t * 3 + k) : 1;
        c.fillRect(base + Vec2{x, y}, {wid * 0.16f, 22 * f.u},
                   fade(hash01(k + 3) < 0.8f ? hex(0xFFD66B) : hex(0x8FE3FF), 0.9f * flicker));
      }
    }
  }
  // The street and lamps belong to the still picture. Without this return the second pass would
  // paint them again over it on every frame.
  if (flickering) return;
  c.fillGradientRect({0, (f.y(0.1f) + f.y(0.0f)) / 2}, {f.w, f.y(0.1f) - f.y(0)}, 0, hex(0x3A2F7A),
                     hex(0x15123A));
  for (int i = 0; i < 6; ++i) {
    const Vec2 lamp = f.at(0.08f + 0.17f * static_cast<float>(i), 0.07f);
    c.fillCircle(lamp, 26 * f.u, fade(hex(0xFFD66B), 0.25f));
    c.fillCircle(lamp, 8 * f.u, hex(0xFFE9A8));
  }
}

void cityNight(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-4/sky", 0, 1, [&f](Canvas& still) {
    skyGradient(still, f, {{1.0f, hex(0x0B1240)}, {0.6f, hex(0x2A2470)}, {0.3f, hex(0x5A3A8F)}});
  });
  starField(c, f, 60, 400, t, 0.45f, hex(0xFFF6D8));
  const Vec2 moon = f.at(0.78f, 0.87f);
  glowingDisc(c, moon, 70 * f.u, hex(0xFFF3C4), hex(0xBFC8FF));
  c.fillCircle(moon + Vec2{-18 * f.u, 12 * f.u}, 12 * f.u, fade(hex(0xE6D9A8), 0.8f));
  c.fillCircle(moon + Vec2{22 * f.u, -16 * f.u}, 8 * f.u, fade(hex(0xE6D9A8), 0.8f));
  // The captured t is only there to fill the parameter: with the flag false, cityStreets draws
  // nothing that depends on it.
  stillBand(c, f, "bg/Theme-4", 0, 0.5f, [&f, t](Canvas& still) { cityStreets(still, f, t, false); });
  // The flickering windows sit on their walls, clear of everything drawn after them.
  cityStreets(c, f, t, true);
}

// The size is not the full height. The stick is 0.9 of it, and the head, with radius 0.36 around
// 0.95, reaches 1.31, so a lollipop of 240 stands about 314 units tall. The head is painted over
// the stick's upper end.
void lollipop(Canvas& c, Vec2 base, float size, Color a, Color b) {
  c.fillRoundedRect(base + Vec2{0, size * 0.45f}, {size * 0.08f, size * 0.9f}, size * 0.04f,
                    hex(0xFFFFFF));
  const Vec2 top = base + Vec2{0, size * 0.95f};
  c.fillCircle(top, size * 0.36f, a);
  for (int i = 0; i < 6; ++i) {
    // Six wedges of 30 degrees start every 60 degrees, so the two colours alternate in twelve
    // equal parts.
    const float a0 = 60.0f * static_cast<float>(i);
    c.fillArc(top, size * 0.05f, size * 0.36f, a0, a0 + 30, b);
  }
  c.fillCircle(top + Vec2{-size * 0.12f, size * 0.12f}, size * 0.08f, fade(kWhite, 0.7f));
}

// Clouds and stars stay above the hills and lollipops.
void candyStill(Canvas& c, const Frame& f) {
  skyGradient(c, f, {{1.0f, hex(0xFF9ED6)}, {0.6f, hex(0xFFC8E8)}, {0.32f, hex(0xFFF0F8)}});
  hill(c, f, 0.2f, 0.34f, 900, 220, hex(0xB8F2DA));
  hill(c, f, 0.8f, 0.32f, 1000, 200, hex(0xFFB3D9));
  lollipop(c, f.at(0.1f, 0.2f), 240 * f.u, hex(0xFF5AAE), hex(0xFFFFFF));
  lollipop(c, f.at(0.86f, 0.18f), 300 * f.u, hex(0x7FD8FF), hex(0xFFFFFF));
  lollipop(c, f.at(0.68f, 0.22f), 170 * f.u, hex(0xFFD21F), hex(0xFF8A1A));
  // This hill follows the lollipops so that it lies in front of them and their sticks seem to rise
  // from behind it.
  hill(c, f, 0.4f, 0.23f, 1500, 140, hex(0xFF8FC8));
  groundBand(c, f, 0.11f, hex(0xFFDDEE));
  hill(c, f, 0.6f, 0.15f, 1700, 80, hex(0xFFDDEE));
  // Gumdrops along the ground.
  const std::array<Color, 5> drops{hex(0xFF4B6E), hex(0x3CC41E), hex(0xFFB020), hex(0x9046F0),
                                   hex(0x2DA8FF)};
  for (int i = 0; i < 5; ++i) {
    const Vec2 at = f.at(0.12f + 0.19f * static_cast<float>(i), 0.05f + 0.03f * (i % 2));
    fillHalfEllipse(c, at, {44 * f.u, 52 * f.u}, true, drops[static_cast<std::size_t>(i)]);
    c.fillEllipse(at + Vec2{-12 * f.u, 30 * f.u}, {10 * f.u, 6 * f.u}, fade(kWhite, 0.6f));
  }
  for (int i = 0; i < 24; ++i) {
    // Each sprinkle reads three random values, k to k + 2, for its place across, its height and
    // its angle. The step of 3 keeps one sprinkle from reusing another's values.
    const auto k = static_cast<std::uint32_t>(i * 3 + 900);
    const Vec2 at = f.at(hash01(k), 0.01f + 0.12f * hash01(k + 1));
    // Half a turn covers all directions, because a capsule looks the same turned by 180 degrees.
    const float a = hash01(k + 2) * 180;
    fillCapsule(c, at - polar(a, 8 * f.u), at + polar(a, 8 * f.u), 5 * f.u,
                drops[static_cast<std::size_t>(i) % drops.size()]);
  }
}

void candyLand(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-5", 0, 1, [&f](Canvas& still) { candyStill(still, f); });
  cloud(c, {drift(f, t, 7, 0.2f, 200), f.y(0.82f)}, 0.8f * f.u, hex(0xFFFFFF, 240), hex(0xFFD0EA));
  cloud(c, {drift(f, t, 5, 0.75f, 200), f.y(0.66f)}, 0.6f * f.u, hex(0xFFE4F4, 240), hex(0xF8B8DC));
  starField(c, f, 16, 700, t, 0.5f, hex(0xFFFFFF));
}

// The ring passes behind and in front of the planet because it is drawn in two halves: the upper
// one (0 to 180 degrees) first, then the planet with its bands, then the lower one over it.
void ringedPlanet(Canvas& c, Vec2 centre, float r, float tilt) {
  const auto ringHalf = [&](float from, float to) {
    // The transform has to end with this lambda, because the planet drawn between the two halves
    // uses plain, unturned coordinates around centre.
    SavedState saved(c);
    c.translate(centre);
    // The ring must be flattened along its own axis and the result tilted. The other way round the
    // tilt would be lost, since a circle that is turned first is still the same circle.
    c.rotate(tilt);
    c.scale({1, 0.28f});
    c.fillArc({0, 0}, r * 1.35f, r * 1.75f, from, to, fade(hex(0xFFD7A0), 0.85f));
    c.fillArc({0, 0}, r * 1.5f, r * 1.56f, from, to, fade(hex(0xB8865A), 0.7f));
  };
  ringHalf(0, 180);
  c.fillCircle(centre, r, hex(0xF08A5A));
  c.fillEllipse(centre + Vec2{0, r * 0.35f}, {r * 0.95f, r * 0.2f}, fade(hex(0xFFB27A), 0.8f));
  c.fillEllipse(centre + Vec2{0, -r * 0.25f}, {r * 0.97f, r * 0.16f}, fade(hex(0xC45A3A), 0.7f));
  c.fillCircle(centre + Vec2{-r * 0.3f, r * 0.32f}, r * 0.45f, fade(hex(0xFFD0A8), 0.35f));
  ringHalf(180, 360);
}

// A soft cloud of colour from stacked faint discs, densest in the middle.
void nebula(Canvas& c, Vec2 centre, float radius, Color color) {
  for (int i = 0; i < 3; ++i) {
    // The discs have 1, 0.72 and 0.44 of the radius and move right by a tenth of it each time, yet
    // each still lies inside the one before. Where all three overlap, the faint layers of 0.07 add
    // up to about 0.2.
    const float k = 1 - 0.28f * static_cast<float>(i);
    c.fillCircle(centre + Vec2{radius * 0.1f * static_cast<float>(i), 0}, radius * k, fade(color, 0.07f));
  }
}

// The stars twinkle all the way down to the moon's surface, behind the
// planets: the sky and the nebulae lie under them, the rest over them.
void spaceSurface(Canvas& c, const Frame& f) {
  hill(c, f, 0.5f, 0.17f, 2000, 150, hex(0x6E6A9E));
  groundBand(c, f, 0.08f, hex(0x58548A));
  for (int i = 0; i < 6; ++i) {
    const auto k2 = static_cast<std::uint32_t>(i + 1100);
    // The craters keep an even step across and vary only in height and size. The size reads k2 +
    // 9, beyond the six numbers used for the heights, so the two do not share values.
    const Vec2 at = f.at(0.08f + 0.17f * static_cast<float>(i), 0.03f + 0.08f * hash01(k2));
    const float r = (22 + 26 * hash01(k2 + 9)) * f.u;
    c.fillEllipse(at, {r, r * 0.4f}, hex(0x454170));
    // The floor of the crater is smaller and shifted up, which leaves a thin rim above it and a
    // thicker one below: 0.06 r against 0.22 r.
    c.fillEllipse(at + Vec2{0, r * 0.08f}, {r * 0.8f, r * 0.26f}, hex(0x3A375F));
  }
}

void outerSpace(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-6/sky", 0, 1, [&f](Canvas& still) {
    skyGradient(still, f, {{1.0f, hex(0x07061F)}, {0.5f, hex(0x1E0E4A)}, {0.15f, hex(0x3A1466)}});
    nebula(still, f.at(0.2f, 0.7f), 360 * f.u, hex(0x7A3FE0));
    nebula(still, f.at(0.28f, 0.64f), 220 * f.u, hex(0xFF5AAE));
    nebula(still, f.at(0.86f, 0.42f), 300 * f.u, hex(0x2DA8FF));
  });
  starField(c, f, 90, 1000, t, 0.12f, hex(0xFFFFFF));
  // The ring reaches 1.75 radii out, tilted and flattened.
  const float planet = 110 * f.u;
  // The area of 4.0 by 2.4 planet radii has to hold everything ringedPlanet draws: at a tilt of 14
  // degrees the ring spans about 3.4 radii across, and the planet is 2 high. The centre appears
  // twice, here and inside the function, and both must agree.
  stillLayer(c, "bg/Theme-6/planet", f.at(0.74f, 0.82f), Vec2{4.0f, 2.4f} * planet,
             [&f, planet](Canvas& still) { ringedPlanet(still, f.at(0.74f, 0.82f), planet, -14); });
  c.fillCircle(f.at(0.16f, 0.9f), 38 * f.u, hex(0x9FB2D8));
  c.fillCircle(f.at(0.16f, 0.9f) + Vec2{-8 * f.u, 8 * f.u}, 10 * f.u, hex(0x7D8FB8));
  // A comet crossing now and then, high above the ground.
  const float k = fract(t / 9);
  // The comet shows for the first fifth of every 9 units of t, so it is visible for 1.8 and gone
  // for 7.2.
  if (k < 0.2f) {
    // Over that time the head goes from x = 1.1 to -0.1 and from height 0.95 to 0.55, so it enters
    // and leaves beyond the side edges. It flies down to the left, and the tail therefore points
    // up to the right.
    const Vec2 head = f.at(1.1f - k * 6, 0.95f - k * 2);
    c.strokeLine(head, head + Vec2{160 * f.u, 70 * f.u}, 8 * f.u, fade(hex(0xBFF0FF), 0.5f));
    c.fillCircle(head, 9 * f.u, kWhite);
  }
  // A little moon to stand on.
  stillBand(c, f, "bg/Theme-6", 0, 0.2f, [&f](Canvas& still) { spaceSurface(still, f); });
}

void cactus(Canvas& c, Vec2 base, float size) {
  const Color green = hex(0x3E9E4A), lit = hex(0x5CBF5E);
  fillCapsule(c, base + Vec2{0, size * 0.1f}, base + Vec2{0, size * 0.9f}, size * 0.22f, green);
  fillCapsule(c, base + Vec2{-size * 0.25f, size * 0.42f}, base + Vec2{-size * 0.25f, size * 0.7f},
              size * 0.14f, green);
  // The elbow starts at the foot of the upright arm and ends on the trunk's middle line. It has
  // the same thickness as the arm, so the rounded ends merge into one bend.
  fillCapsule(c, base + Vec2{-size * 0.25f, size * 0.42f}, base + Vec2{0, size * 0.42f}, size * 0.14f,
              green);
  fillCapsule(c, base + Vec2{size * 0.24f, size * 0.52f}, base + Vec2{size * 0.24f, size * 0.78f},
              size * 0.13f, green);
  fillCapsule(c, base + Vec2{size * 0.24f, size * 0.52f}, base + Vec2{0, size * 0.52f}, size * 0.13f,
              green);
  // The light stripe comes last and sits a little left of the middle, over the trunk and both
  // elbows.
  fillCapsule(c, base + Vec2{-size * 0.04f, size * 0.15f}, base + Vec2{-size * 0.04f, size * 0.85f},
              size * 0.06f, lit);
}

// The cloud passes over the sun, far above the mesas and dunes.
void desertStill(Canvas& c, const Frame& f) {
  skyGradient(c, f,
              {{1.0f, hex(0x46B3E8)}, {0.62f, hex(0x9ADFF0)}, {0.4f, hex(0xFFE2A8)},
               {0.28f, hex(0xFFC77A)}});
  glowingDisc(c, f.at(0.68f, 0.82f), 95 * f.u, hex(0xFFEE7A), hex(0xFFF3B0));
  // Mesas on the horizon.
  c.fillRoundedRect(f.at(0.2f, 0.33f), {280 * f.u, 150 * f.u}, 16 * f.u, hex(0xD9804A));
  c.fillRoundedRect(f.at(0.2f, 0.39f), {200 * f.u, 40 * f.u}, 12 * f.u, hex(0xE89A5E));
  c.fillRoundedRect(f.at(0.83f, 0.32f), {200 * f.u, 110 * f.u}, 14 * f.u, hex(0xCC7442));
  // From here on the order runs from far to near, with each cactus placed between two dunes. The
  // dunes after the mesas lie over their feet, and the later ones can do the same to a cactus.
  hill(c, f, 0.25f, 0.3f, 1400, 120, hex(0xF5C070));
  hill(c, f, 0.85f, 0.26f, 1200, 110, hex(0xEFAE58));
  cactus(c, f.at(0.78f, 0.2f), 170 * f.u);
  hill(c, f, 0.4f, 0.2f, 1700, 120, hex(0xE89A44));
  cactus(c, f.at(0.12f, 0.12f), 260 * f.u);
  groundBand(c, f, 0.08f, hex(0xD9842E));
  hill(c, f, 0.7f, 0.12f, 1500, 90, hex(0xD9842E));
  for (int i = 0; i < 5; ++i) {
    const Vec2 at = f.at(0.1f + 0.2f * static_cast<float>(i), 0.04f + 0.02f * (i % 2));
    c.fillRoundedRect(at, {140 * f.u, 8 * f.u}, 4 * f.u, fade(hex(0xF5B060), 0.8f));
  }
}

void desertDunes(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-7", 0, 1, [&f](Canvas& still) { desertStill(still, f); });
  cloud(c, {drift(f, t, 4, 0.2f, 200), f.y(0.7f)}, 0.5f * f.u, fade(kCloud, 0.8f), kCloudShade);
}

// All measures are multiples of u from the point under the snowman, so one factor scales the whole
// figure.
void snowman(Canvas& c, Vec2 base, float u) {
  const Color snow = hex(0xFFFFFF), shade = hex(0xD6E8F8);
  fillCapsule(c, base + Vec2{-60 * u, 150 * u}, base + Vec2{-120 * u, 200 * u}, 8 * u, hex(0x7A4A2A));
  fillCapsule(c, base + Vec2{60 * u, 150 * u}, base + Vec2{120 * u, 210 * u}, 8 * u, hex(0x7A4A2A));
  c.fillCircle(base + Vec2{0, 70 * u}, 80 * u, shade);
  // Each ball is a shaded circle with a slightly smaller white one moved up and to the left, which
  // leaves a shaded rim at the lower right.
  c.fillCircle(base + Vec2{-6 * u, 76 * u}, 72 * u, snow);
  c.fillCircle(base + Vec2{0, 180 * u}, 58 * u, shade);
  c.fillCircle(base + Vec2{-5 * u, 185 * u}, 52 * u, snow);
  c.fillCircle(base + Vec2{0, 262 * u}, 42 * u, shade);
  c.fillCircle(base + Vec2{-4 * u, 266 * u}, 37 * u, snow);
  // The scarf hides the neck: the middle ball reaches up to 238 and the head down to 220, and the
  // band covers 217 to 235. It has to come after both balls.
  c.fillRoundedRect(base + Vec2{0, 226 * u}, {96 * u, 18 * u}, 9 * u, hex(0xEE3B45));
  c.fillRoundedRect(base + Vec2{26 * u, 200 * u}, {18 * u, 46 * u}, 8 * u, hex(0xEE3B45));
  c.fillCircle(base + Vec2{-14 * u, 276 * u}, 5 * u, hex(0x2A2A38));
  c.fillCircle(base + Vec2{14 * u, 276 * u}, 5 * u, hex(0x2A2A38));
  c.fillTriangle(base + Vec2{-2 * u, 268 * u}, base + Vec2{-2 * u, 256 * u}, base + Vec2{34 * u, 260 * u},
                 hex(0xFF9018));
  for (int i = 0; i < 3; ++i) {
    c.fillCircle(base + Vec2{0, (160 + 24 * static_cast<float>(i)) * u}, 5 * u, hex(0x2A2A38));
  }
  // The brim spans 301 to 311 and so rests on the top of the head at 304. The crown starts at 308,
  // inside the brim, so no gap shows between them.
  c.fillRoundedRect(base + Vec2{0, 306 * u}, {70 * u, 10 * u}, 4 * u, hex(0x2A2A38));
  c.fillRoundedRect(base + Vec2{0, 330 * u}, {46 * u, 44 * u}, 6 * u, hex(0x2A2A38));
}

// The cloud keeps to the sky and the snow falls over everything.
void snowyStill(Canvas& c, const Frame& f) {
  skyGradient(c, f, {{1.0f, hex(0x6FB8F0)}, {0.6f, hex(0xB8E0FF)}, {0.3f, hex(0xEAF6FF)}});
  glowingDisc(c, f.at(0.22f, 0.85f), 60 * f.u, hex(0xFFF9E0), hex(0xFFFFFF));
  hill(c, f, 0.2f, 0.36f, 1100, 220, hex(0xDCEEFF));
  hill(c, f, 0.8f, 0.34f, 1100, 200, hex(0xCFE6FA));
  for (int i = 0; i < 6; ++i) {
    const float fx = 0.55f + 0.08f * static_cast<float>(i);
    pineTree(c, f.at(fx, 0.27f + 0.01f * (i % 2)), (140 + 50 * hash01(i + 1200)) * f.u,
             hex(0x3E7F6A), hex(0x5A4030), true);
  }
  hill(c, f, 0.35f, 0.25f, 1500, 130, hex(0xF4FAFF));
  pineTree(c, f.at(0.1f, 0.14f), 330 * f.u, hex(0x2F6E5A), hex(0x5A4030), true);
  pineTree(c, f.at(0.2f, 0.12f), 240 * f.u, hex(0x2F6E5A), hex(0x5A4030), true);
  groundBand(c, f, 0.1f, hex(0xFFFFFF));
  hill(c, f, 0.7f, 0.15f, 1500, 90, hex(0xFFFFFF));
  c.fillEllipse(f.at(0.7f, 0.11f), {300 * f.u, 18 * f.u}, fade(hex(0xCFE3F5), 0.7f));
  // The snowman is the nearest thing in the still picture, so it is painted after the ground and
  // the hill.
  snowman(c, f.at(0.8f, 0.06f), f.u);
}

void snowyHills(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-8", 0, 1, [&f](Canvas& still) { snowyStill(still, f); });
  cloud(c, {drift(f, t, 5, 0.7f, 200), f.y(0.78f)}, 0.7f * f.u, kCloud, kCloudShade);
  // Falling snow.
  for (int i = 0; i < 46; ++i) {
    const auto k = static_cast<std::uint32_t>(i * 3 + 1300);
    // A flake falls 0.05 to 0.1 of the height per unit of t, which takes it 10 to 20 units from
    // top to bottom.
    const float speed = 0.05f + 0.05f * hash01(k);
    // Subtracting from 1 turns the rising fraction into a fall, and the wrap puts a flake that
    // reached the bottom back at the top. The random offset spreads the flakes over the height
    // from the start.
    const float fy = 1 - fract(t * speed + hash01(k + 1));
    const float fx = hash01(k + 2) + 0.02f * std::sin(t * 1.5f + i);
    c.fillCircle(f.at(fx, fy), (3 + 5 * hash01(k + 3)) * f.u, fade(kWhite, 0.9f));
  }
}

// Rays, fish and bubbles move over the water and behind the sand; the
// seaweed sways clear of the coral.
void seaFloor(Canvas& c, const Frame& f) {
  hill(c, f, 0.3f, 0.14f, 1600, 80, hex(0xF0D08A));
  groundBand(c, f, 0.07f, hex(0xE3BE72));
  const std::array<Color, 3> coral{hex(0xFF6F91), hex(0xFF9F45), hex(0xB45CFF)};
  for (int i = 0; i < 3; ++i) {
    const Vec2 base = f.at(0.35f + 0.16f * static_cast<float>(i), 0.07f);
    const Color col = coral[static_cast<std::size_t>(i)];
    for (int b = -1; b <= 1; ++b) {
      // The three branches point to 118, 90 and 62 degrees, so the middle one stands straight up.
      const Vec2 tip = base + polar(90 - 28.0f * static_cast<float>(b), 110 * f.u);
      fillCapsule(c, base, tip, 22 * f.u, col);
      c.fillCircle(tip, 16 * f.u, lighter(col, 0.2f));
    }
  }
}

// The layers run from back to front: water, rays, fish, bubbles, sea floor, seaweed. The floor is
// a still layer of its own so that bubbles can come up from behind the sand.
void underSea(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-9/water", 0, 1, [&f](Canvas& still) {
    skyGradient(still, f, {{1.0f, hex(0x4FD8F5)}, {0.7f, hex(0x1FA0DA)}, {0.3f, hex(0x0D5FA8)},
                           {0.1f, hex(0x0A3F7A)}});
  });
  for (int i = 0; i < 5; ++i) {
    const float x = f.x(0.1f + 0.2f * static_cast<float>(i));
    const float sway = 40 * std::sin(t * 0.4f + i * 1.3f) * f.u;
    c.fillTriangle({x - 40 * f.u, f.y(1)}, {x + 40 * f.u, f.y(1)}, {x + sway - 60 * f.u, f.y(0.3f)},
                   fade(kWhite, 0.1f));
  }
  // Fish swimming across.
  for (int i = 0; i < 3; ++i) {
    // The sign works twice. It makes time run backwards for the middle fish, which then swims
    // left, and it mirrors the tail and the eye below so that every fish faces the way it moves.
    const float dir = i % 2 == 0 ? 1.0f : -1.0f;
    const Vec2 at{drift(f, t * dir, 40 + 10 * static_cast<float>(i), 0.3f * static_cast<float>(i), 80),
                  f.y(0.52f + 0.12f * static_cast<float>(i))};
    const Color body = i == 1 ? hex(0xFFD21F) : hex(0xFF8A4A);
    const float s = (26 + 6 * static_cast<float>(i)) * f.u;
    c.fillTriangle(at + Vec2{-dir * s * 0.8f, 0}, at + Vec2{-dir * s * 1.5f, s * 0.6f},
                   at + Vec2{-dir * s * 1.5f, -s * 0.6f}, body);
    c.fillEllipse(at, {s * 1.1f, s * 0.7f}, body);
    c.fillCircle(at + Vec2{dir * s * 0.5f, s * 0.15f}, s * 0.15f, kInk);
  }
  for (int i = 0; i < 18; ++i) {
    const auto k = static_cast<std::uint32_t>(i * 3 + 1400);
    // This is not subtracted from 1 as for the snow, so the bubbles rise, at 0.04 to 0.08 of the
    // height per unit of t.
    const float fy = fract(t * (0.04f + 0.04f * hash01(k)) + hash01(k + 1));
    const float fx = hash01(k + 2) + 0.015f * std::sin(t * 2 + i);
    const float r = (6 + 10 * hash01(k + 3)) * f.u;
    fillRing(c, f.at(fx, fy), r * 0.75f, r, fade(kWhite, 0.5f));
    c.fillCircle(f.at(fx, fy) + Vec2{-r * 0.3f, r * 0.3f}, r * 0.2f, fade(kWhite, 0.7f));
  }
  stillBand(c, f, "bg/Theme-9", 0, 0.16f, [&f](Canvas& still) { seaFloor(still, f); });
  // Seaweed swaying on the floor.
  for (int s = 0; s < 4; ++s) {
    // Two plants stand at 0.05 and 0.13 and two at 0.8 and 0.89, which leaves the middle to the
    // coral at 0.35, 0.51 and 0.67.
    const float fx = s < 2 ? 0.05f + 0.08f * static_cast<float>(s) : 0.8f + 0.09f * static_cast<float>(s - 2);
    Vec2 prev = f.at(fx, 0.06f);
    for (int i = 1; i <= 6; ++i) {
      const float k = static_cast<float>(i);
      // The k in the phase makes each joint lag behind the one next to it, so a wave runs along
      // the stalk. The root is taken without the sine and stays fixed in the sand.
      const Vec2 p = f.at(fx, 0.06f) + Vec2{26 * std::sin(t * 1.2f + k * 0.8f + s) * f.u, 70 * k * f.u};
      fillCapsule(c, prev, p, (26 - 2.5f * k) * f.u, s % 2 == 0 ? hex(0x2FB86A) : hex(0x1F9A5A));
      prev = p;
    }
  }
}

// The cloud keeps to the sky and the leaves fall over everything.
void autumnStill(Canvas& c, const Frame& f) {
  skyGradient(c, f, {{1.0f, hex(0x7EC8F0)}, {0.62f, hex(0xFFD9A0)}, {0.34f, hex(0xFFEFD6)}});
  glowingDisc(c, f.at(0.78f, 0.86f), 70 * f.u, hex(0xFFE07A), hex(0xFFF0C0));
  hill(c, f, 0.2f, 0.32f, 1100, 180, hex(0xE8B860));
  hill(c, f, 0.85f, 0.3f, 1100, 170, hex(0xD9A24A));
  roundTree(c, f.at(0.62f, 0.28f), 150 * f.u, hex(0xFFB02E), hex(0xE88A1A), hex(0x7A4A2A));
  roundTree(c, f.at(0.35f, 0.3f), 120 * f.u, hex(0xFF7A3A), hex(0xE05A2A), hex(0x7A4A2A));
  hill(c, f, 0.5f, 0.22f, 1700, 120, hex(0xC98A3A));
  roundTree(c, f.at(0.12f, 0.12f), 320 * f.u, hex(0xF2552E), hex(0xC8401E), hex(0x6A3E22));
  roundTree(c, f.at(0.9f, 0.1f), 280 * f.u, hex(0xFFB02E), hex(0xE0901A), hex(0x6A3E22));
  // The ground follows the big trees so that it can lie over their feet.
  groundBand(c, f, 0.09f, hex(0xB5762E));
  hill(c, f, 0.5f, 0.12f, 1500, 60, hex(0xB5762E));
}

void autumnPark(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-10", 0, 1, [&f](Canvas& still) { autumnStill(still, f); });
  cloud(c, {drift(f, t, 6, 0.3f, 200), f.y(0.76f)}, 0.7f * f.u, kCloud, hex(0xF8DCC0));
  // Leaves drifting down.
  const std::array<Color, 3> leaves{hex(0xFF7A3A), hex(0xFFB02E), hex(0xD94A2A)};
  for (int i = 0; i < 20; ++i) {
    // Each leaf reads four values, k to k + 3, so the step has to be at least 4 to keep them
    // independent.
    const auto k = static_cast<std::uint32_t>(i * 4 + 1500);
    const float fy = 1 - fract(t * (0.03f + 0.03f * hash01(k)) + hash01(k + 1));
    const float fx = hash01(k + 2) + 0.04f * std::sin(t * 1.2f + i);
    // The spin is in degrees, 60 to 150 per unit of t, and the 40 degrees per index give the
    // leaves different angles at the start.
    const float spin = t * (60 + 90 * hash01(k + 3)) + i * 40;
    fillRotatedEllipse(c, f.at(fx, fy), {14 * f.u, 7 * f.u}, spin,
                       leaves[static_cast<std::size_t>(i) % leaves.size()]);
  }
}

// The stars twinkle above the rainbow and the cloud drifts higher still.
void rainbowStill(Canvas& c, const Frame& f) {
  skyGradient(c, f, {{1.0f, hex(0x5CC8FF)}, {0.55f, hex(0xAEE6FF)}, {0.3f, hex(0xF0FAFF)}});
  const Vec2 foot = f.at(0.5f, 0.18f);
  const std::array<Color, 7> bands{hex(0xFF4B55), hex(0xFF9018), hex(0xFFD21F), hex(0x5CD63A),
                                   hex(0x2DA8FF), hex(0x5A5AE8), hex(0xB45CFF)};
  const float outer = 640 * f.u, width = 38 * f.u;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    // Each band starts where the one before it ends. Seven bands of 38 units take the arc from a
    // radius of 640 in to 374.
    const float r = outer - width * static_cast<float>(i);
    c.fillArc(foot, r - width, r, 0, 180, fade(bands[i], 0.85f));
  }
  // The gloss covers the outer 0.6 of the first band only, and it stops 20 degrees short of both
  // feet.
  c.fillArc(foot, outer - width * 0.6f, outer, 20, 160, fade(kWhite, 0.2f));
  // At 3.5 bands in from the outer edge, a cloud sits on the middle of the rainbow's leg: 640 -
  // 133 = 507, halfway between 374 and 640. It must come after the arcs to hide their cut ends.
  cloud(c, foot + Vec2{-outer + width * 3.5f, 10 * f.u}, 1.0f * f.u, kCloud, kCloudShade);
  cloud(c, foot + Vec2{outer - width * 3.5f, 10 * f.u}, 1.0f * f.u, kCloud, kCloudShade);
  hill(c, f, 0.2f, 0.2f, 1200, 140, hex(0x9BE87A));
  hill(c, f, 0.85f, 0.19f, 1200, 130, hex(0x86DC68));
  groundBand(c, f, 0.09f, hex(0x6CCB4E));
  hill(c, f, 0.5f, 0.12f, 1700, 70, hex(0x6CCB4E));
  speckles(c, f, 22, 1700, 0.02f, 0.12f, 8, {hex(0xFFFFFF), hex(0xFF8AD8), hex(0xB45CFF)});
}

void rainbowDreams(Canvas& c, const Frame& f, float t) {
  stillBand(c, f, "bg/Theme-11", 0, 1, [&f](Canvas& still) { rainbowStill(still, f); });
  starField(c, f, 14, 1600, t, 0.55f, hex(0xFFFFFF));
  cloud(c, {drift(f, t, 7, 0.6f, 200), f.y(0.82f)}, 0.55f * f.u, kCloud, kCloudShade);
}

// The position in this list is the number in the picture's name, and the scenes use the same
// number in the names of their still layers, so a scene must not change its place. With fewer than
// twelve entries the rest would be null pointers, which the registered function would then call.
constexpr std::array<Theme, 12> kThemes{sunnyMeadow, sunsetGlow,  tropicalBeach, pineForest,
                                        cityNight,   candyLand,   outerSpace,    desertDunes,
                                        snowyHills,  underSea,    autumnPark,    rainbowDreams};

}  // namespace

// Each scene is registered as a function of the size and time in the context. The scenes keep no
// state of their own between frames: every moving position is worked out afresh from t.
void registerBackgrounds(eng::PictureLibrary& library) {
  for (std::size_t i = 0; i < kThemes.size(); ++i) {
    // The lambda outlives this loop, so it takes its own copy of the pointer and not a reference
    // to the loop's variable.
    const Theme theme = kThemes[i];
    addPicture(library, "bg/Theme-" + std::to_string(i),
               [theme](Canvas& c, const eng::PictureContext& ctx) {
                 // An empty picture is left before anything is worked out from its size or a clip
                 // is pushed.
                 if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
                 const Frame f = frameOf(ctx.size);
                 // Big hills reach past the edges; keep them inside the picture
                 // (a store thumbnail sits in a card).
                 c.pushClip({0, 0}, ctx.size);
                 theme(c, f, static_cast<float>(ctx.time));
                 // This must match the push above on every path, or the clip would stay on the
                 // canvas for whatever is drawn next.
                 c.popClip();
               });
  }
}

}  // namespace content::art
