/*
 * Builds backdrops from layered shapes: skies, ground, hills, clouds, trees, stars and speckles. A
 * frame is derived from the picture's size first, and the helpers that take it use it to turn
 * fractions and design units into canvas positions and lengths. Shapes are painted back to front,
 * so call order decides what covers what. Nothing is remembered between calls here: movement comes
 * from the time passed in and scatter from the seed, while unchanging parts go through the
 * canvas's cache.
 */
#include "content/art/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "content/art/palette.h"

namespace content::art {

// `u` is the length of one design unit. Half the logical width and height gives 0.5; double the
// width at normal height gives about 1.41. Negative sizes count as 0, which keeps the square root
// valid.
Frame frameOf(Vec2 size) {
  Frame f;
  f.w = size.x;
  f.h = size.y;
  // The geometric mean keeps a thumbnail of a slightly different shape balanced.
  f.u = std::sqrt(std::max(size.x / eng::kLogicalWidth, 0.0f) *
                  std::max(size.y / eng::kLogicalHeight, 0.0f));
  return f;
}

// The cached box spans the full width between the two heights, so anything `paint` draws above or
// below them is cut.
void stillBand(Canvas& c, const Frame& f, std::string_view key, float fyLow, float fyHigh,
               const std::function<void(Canvas&)>& paint) {
  const float bottom = f.y(fyLow), top = f.y(fyHigh);
  stillLayer(c, key, {0, (top + bottom) / 2}, {f.w, top - bottom}, paint);
}

// Stops must run from the highest to the lowest, because each band hangs from the previous stop
// and is painted over the end of the band above.
void skyGradient(Canvas& c, const Frame& f, std::initializer_list<SkyStop> stops) {
  if (stops.size() == 0) return;
  // Shapes are feathered at their edges: each band reaches well under the
  // next one, so the next one's soft edge lies on solid colour and no seam
  // shows what is behind.
  const float overlap = std::max(3.0f, f.h * 0.006f);
  // Null only during the first pass. The empty list has already returned, so it is set by the time
  // the code after the loop reads it.
  const SkyStop* prev = nullptr;
  for (const SkyStop& stop : stops) {
    if (prev == nullptr) {
      // Above the first stop the sky keeps its colour.
      if (stop.fy < 1) {
        const float top = f.y(1), bottom = f.y(stop.fy) - overlap;
        c.fillRect({0, (top + bottom) / 2}, {f.w, top - bottom}, stop.color);
      }
    } else {
      const float top = f.y(prev->fy), bottom = f.y(stop.fy) - overlap;
      c.fillGradientRect({0, (top + bottom) / 2}, {f.w, top - bottom}, 0, prev->color, stop.color);
    }
    prev = &stop;
  }
  // The last colour continues flat to the bottom; no overlap is needed as no band follows.
  if (prev->fy > 0) {
    const float top = f.y(prev->fy), bottom = f.y(0);
    c.fillRect({0, (top + bottom) / 2}, {f.w, top - bottom}, prev->color);
  }
}

void groundBand(Canvas& c, const Frame& f, float fyTop, Color color) {
  // The extra 2 in height and the shift of -1 together leave the top edge exactly at `fyTop` and
  // push the surplus below the bottom edge.
  c.fillRect({0, (f.y(fyTop) + f.y(0)) / 2 - 1}, {f.w, f.y(fyTop) - f.y(0) + 2}, color);
}

// `width` is the full width but `height` is the vertical radius, both in design units; the crest
// touches `fyTop`.
void hill(Canvas& c, const Frame& f, float fx, float fyTop, float width, float height, Color color) {
  const Vec2 radii{width * f.u / 2, height * f.u};
  const Vec2 centre{f.x(fx), f.y(fyTop) - radii.y};
  const float bottom = f.y(0) - 2;
  // With the centre this low, the ellipse's narrowing half is out of sight. A crest 100 above
  // `bottom` with a vertical radius of 150 takes this path; a radius of 60 would leave the centre
  // 40 above it and show the hill curving back in, so it needs the outline below.
  if (centre.y <= bottom) {
    c.fillEllipse(centre, radii, color);
    return;
  }
  // One convex shape, the crest and the sides down to the bottom edge: no
  // seam between parts, and nothing painted twice.
  constexpr int kSteps = 28;
  // Holds 29 crest points running right to left, then the bottom left and bottom right corners.
  std::array<Vec2, kSteps + 3> outline{};
  for (int i = 0; i <= kSteps; ++i) {
    const float a = kPi * static_cast<float>(i) / kSteps;
    outline[i] = centre + Vec2{std::cos(a) * radii.x, std::sin(a) * radii.y};
  }
  outline[kSteps + 1] = {centre.x - radii.x, bottom};
  outline[kSteps + 2] = {centre.x + radii.x, bottom};
  c.fillPolygon(outline, color);
}

void glowingDisc(Canvas& c, Vec2 centre, float radius, Color disc, Color halo) {
  c.fillCircle(centre, radius * 2.1f, fade(halo, 0.16f));
  c.fillCircle(centre, radius * 1.4f, fade(halo, 0.3f));
  c.fillCircle(centre, radius, disc);
  // The highlight is offset by about 0.27 of the radius and is 0.7 wide, so it reaches 0.97 and
  // stays inside the disc.
  c.fillCircle(centre + Vec2{-radius * 0.18f, radius * 0.2f}, radius * 0.7f,
               fade(lighter(disc, 0.35f), 0.6f));
}

namespace {

// The shade goes first and reaches 54 below the centre, while the wide body ellipse over it stops
// at 48, leaving a darker rim underneath.
void cloudShapes(Canvas& c, Vec2 centre, float s, Color body, Color shade) {
  c.fillEllipse(centre + Vec2{0, -14 * s}, {150 * s, 40 * s}, shade);
  c.fillCircle(centre + Vec2{-80 * s, -6 * s}, 46 * s, body);
  c.fillCircle(centre + Vec2{-20 * s, 22 * s}, 66 * s, body);
  c.fillCircle(centre + Vec2{55 * s, 8 * s}, 54 * s, body);
  c.fillCircle(centre + Vec2{105 * s, -10 * s}, 36 * s, body);
  c.fillEllipse(centre + Vec2{10 * s, -16 * s}, {135 * s, 32 * s}, body);
  c.fillEllipse(centre + Vec2{-30 * s, 42 * s}, {34 * s, 18 * s}, fade(kWhite, 0.55f));
}

}  // namespace

void cloud(Canvas& c, Vec2 centre, float scale, Color body, Color shade) {
  // A cloud drifts but never changes: one kept image, shown wherever it is
  // (its puffs are overlapping translucent discs, costly to fill again and
  // again). They reach 152 across either way, 56 below and 90 above the centre.
  const float s = scale;
  char key[48];
  // The colours are in the key because they change the image; the position is left out so that a
  // drifting cloud keeps its key.
  std::snprintf(key, sizeof key, "cloud/%02x%02x%02x%02x/%02x%02x%02x%02x", body.r, body.g, body.b,
                body.a, shade.r, shade.g, shade.b, shade.a);
  // The puffs reach further up than down, so the box is centred 17 above the cloud's centre. At
  // scale 1 it covers -58 to 92.
  const Vec2 middle{0, 17 * s};
  SavedState saved(c);
  c.translate(centre + middle);
  c.cachedSprite(key, Vec2{310, 150} * s, [&](Canvas& sprite) {
    cloudShapes(sprite, Vec2{} - middle, s, body, shade);
  });
}

// Returns an x measured from the picture's middle, running from -span/2 up to span/2 and then
// wrapping. With width 1000, margin 100 and unit 1, the span is 1200: a start of 0.5 begins at
// -100 and jumps back to -600 after travelling 700. The margin should cover half the drawn
// object's width, or the jump will show.
float drift(const Frame& f, float time, float speedU, float startFx, float marginU) {
  const float span = f.w + 2 * marginU * f.u;
  if (span <= 0) return 0;
  const float travelled = startFx * f.w + time * speedU * f.u;
  return fract(travelled / span) * span - span / 2;
}

void pineTree(Canvas& c, Vec2 base, float height, Color leaves, Color trunk, bool snowy) {
  const float hgt = height;
  c.fillRect(base + Vec2{0, hgt * 0.06f}, {hgt * 0.09f, hgt * 0.16f}, trunk);
  const Color lit = lighter(leaves, 0.15f);
  for (int tier = 0; tier < 3; ++tier) {
    const float k = static_cast<float>(tier);
    // Each tier starts below the tip of the one before and covers it. For height 100 the tiers
    // span 12 to 62, 36 to 79 and 60 to 96.
    const float bottom = hgt * (0.12f + 0.24f * k);
    const float top = bottom + hgt * (0.5f - 0.07f * k);
    const float half = hgt * (0.34f - 0.07f * k);
    c.fillTriangle(base + Vec2{-half, bottom}, base + Vec2{half, bottom}, base + Vec2{0, top}, leaves);
    c.fillTriangle(base + Vec2{-half, bottom}, base + Vec2{0, bottom}, base + Vec2{0, top}, lit);
    if (snowy) {
      const float cap = 0.42f;
      // Width and height shrink by the same factor, so the cap's sides follow the slopes of the
      // tier.
      c.fillTriangle(base + Vec2{-half * cap, top - (top - bottom) * cap},
                     base + Vec2{half * cap, top - (top - bottom) * cap}, base + Vec2{0, top},
                     hex(0xF4FAFF));
    }
  }
}

// `size` is a scale, not the full height: the crown tops out at 1.18 times it. The shade discs go
// first and stick out past the leaves at the sides and below.
void roundTree(Canvas& c, Vec2 base, float size, Color leaves, Color shade, Color trunk) {
  const float s = size;
  c.fillRoundedRect(base + Vec2{0, s * 0.25f}, {s * 0.14f, s * 0.5f}, s * 0.04f, trunk);
  c.fillCircle(base + Vec2{-s * 0.22f, s * 0.62f}, s * 0.3f, shade);
  c.fillCircle(base + Vec2{s * 0.24f, s * 0.6f}, s * 0.28f, shade);
  c.fillCircle(base + Vec2{0, s * 0.82f}, s * 0.36f, leaves);
  c.fillCircle(base + Vec2{-s * 0.2f, s * 0.66f}, s * 0.26f, leaves);
  c.fillCircle(base + Vec2{s * 0.22f, s * 0.66f}, s * 0.24f, leaves);
  c.fillCircle(base + Vec2{-s * 0.1f, s * 0.92f}, s * 0.16f, fade(lighter(leaves, 0.35f), 0.7f));
}

void starField(Canvas& c, const Frame& f, int count, std::uint32_t seed, float time, float fyMin,
               Color color) {
  for (int i = 0; i < count; ++i) {
    // Each star uses four consecutive hash inputs, for x, y, twinkle speed and radius, so a step
    // of 4 keeps neighbours from sharing any. Time is not among them, so stars shine in place.
    const auto k = seed + static_cast<std::uint32_t>(i) * 4;
    const Vec2 at = f.at(hash01(k), fyMin + (1 - fyMin) * hash01(k + 1));
    // Swings between 0.1 and 1; adding `i` to the phase keeps the stars from pulsing together.
    const float twinkle = 0.55f + 0.45f * std::sin(time * (1.5f + 2 * hash01(k + 2)) + i);
    const float r = (1.5f + 3.5f * hash01(k + 3)) * f.u;
    if (i % 7 == 0) {
      fillSparkle(c, at, r * 3.2f, 0, fade(color, twinkle));
    } else {
      c.fillCircle(at, r, fade(color, 0.35f + 0.65f * twinkle));
    }
  }
}

void speckles(Canvas& c, const Frame& f, int count, std::uint32_t seed, float fyLow, float fyHigh,
              float radius, std::initializer_list<Color> colors) {
  // Also protects the modulo below, which would divide by zero on an empty list.
  if (colors.size() == 0) return;
  for (int i = 0; i < count; ++i) {
    const auto k = seed + static_cast<std::uint32_t>(i) * 3;
    const Vec2 at = f.at(hash01(k), fyLow + (fyHigh - fyLow) * hash01(k + 1));
    const float r = radius * f.u * (0.7f + 0.6f * hash01(k + 2));
    // Colours are dealt out in turn by index, so they stay evenly shared while positions and
    // sizes, 0.7 to 1.3 times `radius`, come from the hash.
    c.fillCircle(at, r, *(colors.begin() + static_cast<std::size_t>(i) % colors.size()));
    c.fillCircle(at, r * 0.4f, fade(kGoldLight, 0.9f));
  }
}

}  // namespace content::art
