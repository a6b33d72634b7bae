/*
 * Builds each interface piece as a stack of filled shapes, painted from back to front: usually
 * shadow, ink silhouette, coloured body, then translucent highlights. The order of the calls is
 * therefore the depth order. Measures are mostly fractions of the piece's own size, so a piece
 * keeps its proportions at different scales. Positive y points up, and nothing is remembered
 * between calls.
 */
#include "content/art/ui_kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::art {

void glossyBox(Canvas& c, Vec2 centre, Vec2 size, float radius, const Hue& hue) {
  const float m = std::min(size.x, size.y);
  const float drop = m * 0.07f;
  // Below a shorter side of 30 the 5% outline would be thinner than 1.5, so the minimum takes
  // over.
  const float outline = std::max(m * 0.05f, 1.5f);
  const float lip = m * 0.09f;
  // Raising the body by half the drop and shortening it by the whole drop makes room for the
  // shadow. For a 100 by 100 box, drop is 7: the body spans -43 to 50 and its shadow -50 to 43,
  // just filling the height.
  const Vec2 bodyCentre = centre + Vec2{0, drop / 2};
  const Vec2 bodySize{size.x, size.y - drop};
  // A radius beyond half the shorter side is cut back, which turns the box into a capsule.
  const float r = std::min(radius, std::min(bodySize.x, bodySize.y) / 2);

  c.fillRoundedRect(bodyCentre + Vec2{0, -drop}, bodySize, r, kShadow);
  c.fillRoundedRect(bodyCentre, bodySize, r, kInk);
  const Vec2 inner{bodySize.x - 2 * outline, bodySize.y - 2 * outline};
  // Taking the outline off the radius keeps inner and outer corners concentric; an outline thicker
  // than the radius gives square inner corners.
  const float innerR = std::max(r - outline, 0.0f);
  c.fillRoundedRect(bodyCentre, inner, innerR, hue.dark);
  // The face shares its top edge with the dark body but is shorter by lip, which leaves a dark
  // strip of that height showing below it.
  const Vec2 faceCentre = bodyCentre + Vec2{0, lip / 2};
  const Vec2 faceSize{inner.x, inner.y - lip};
  c.fillGradientRect(faceCentre, faceSize, innerR, hue.light, hue.base);

  // Gloss: a soft band over the upper half and a bright glint at the top left.
  const float pad = outline * 1.2f;
  const Vec2 glossSize{faceSize.x - 2 * pad, faceSize.y * 0.38f};
  c.fillRoundedRect(faceCentre + Vec2{0, faceSize.y / 2 - pad - glossSize.y / 2}, glossSize,
                    std::min(innerR, glossSize.y / 2), fade(kWhite, 0.28f));
  // The m * 0.18 minimum keeps the glint away from the left edge when the corners are nearly
  // square.
  const Vec2 glint = faceCentre + Vec2{-faceSize.x / 2 + std::max(innerR, m * 0.18f) * 0.75f,
                                       faceSize.y / 2 - pad - glossSize.y * 0.35f};
  fillRotatedEllipse(c, glint, {m * 0.075f, m * 0.04f}, 25, fade(kWhite, 0.75f));
}

void glossyDisc(Canvas& c, Vec2 centre, float radius, const Hue& hue) {
  const float drop = radius * 0.12f;
  // With radius 100, drop is 12 and r is 94: the body, raised by 6, tops out at 100 and the shadow
  // reaches down to -100.
  const float r = radius - drop / 2;
  const Vec2 body = centre + Vec2{0, drop / 2};
  const float outline = std::max(radius * 0.085f, 1.5f);
  const float lip = radius * 0.12f;

  c.fillCircle(body + Vec2{0, -drop}, r, kShadow);
  c.fillCircle(body, r, kInk);
  c.fillCircle(body, r - outline, hue.dark);
  // Shrinking the face by half the lip and raising it by the same amount makes it touch the dark
  // disc at the top and leaves a crescent, lip thick, at the bottom.
  const float faceR = r - outline - lip / 2;
  const Vec2 face = body + Vec2{0, lip / 2};
  c.fillCircle(face, faceR, hue.base);
  // A lighter upper disc blends into the face like a vertical gradient.
  c.fillEllipse(face + Vec2{0, faceR * 0.28f}, {faceR * 0.9f, faceR * 0.7f}, fade(hue.light, 0.7f));
  c.fillEllipse(face + Vec2{0, faceR * 0.5f}, {faceR * 0.68f, faceR * 0.38f}, fade(kWhite, 0.25f));
  fillRotatedEllipse(c, face + Vec2{-faceR * 0.5f, faceR * 0.52f}, {faceR * 0.17f, faceR * 0.09f},
                     40, fade(kWhite, 0.8f));
}

void outlinedPlate(Canvas& c, Vec2 centre, Vec2 size, float radius, float outline, Color top,
                   Color bottom, Color ink) {
  const float r = std::min(radius, std::min(size.x, size.y) / 2);
  c.fillRoundedRect(centre, size, r, ink);
  const Vec2 inner{size.x - 2 * outline, size.y - 2 * outline};
  const float innerR = std::max(r - outline, 0.0f);
  c.fillGradientRect(centre, inner, innerR, top, bottom);
  // The gloss stays one outline width inside the face on the left, right and top.
  const Vec2 glossSize{inner.x - 2 * outline, inner.y * 0.3f};
  c.fillRoundedRect(centre + Vec2{0, inner.y / 2 - outline - glossSize.y / 2}, glossSize,
                    std::min(innerR, glossSize.y / 2), fade(kWhite, 0.18f));
}

// Draws the shape twice, first a grown copy in ink and then the real one over it. At most 24
// points are used; later ones are dropped. The two extra slots hold the hub and the repeated first
// point.
void outlinedFan(Canvas& c, Vec2 hub, std::span<const Vec2> points, float outline, Color fill,
                 Color ink) {
  constexpr std::size_t kMax = 24;
  const std::size_t n = std::min(points.size(), kMax);
  std::array<Vec2, kMax + 2> grown{};
  std::array<Vec2, kMax + 2> own{};
  grown[0] = hub;
  own[0] = hub;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 d = points[i] - hub;
    const float len = std::hypot(d.x, d.y);
    // Moves the point outwards along its ray from the hub. With the hub at the origin, point (3,
    // 4) and outline 1, k is 1.2 and the point lands on (3.6, 4.8). A point on the hub has no
    // direction and stays put, which also avoids dividing by zero.
    const float k = len > 0 ? (len + outline) / len : 1;
    grown[i + 1] = hub + d * k;
    own[i + 1] = points[i];
  }
  // Close the outline back to the first point.
  grown[n + 1] = grown[1];
  own[n + 1] = own[1];
  fillFan(c, std::span<const Vec2>(grown.data(), n + 2), ink);
  fillFan(c, std::span<const Vec2>(own.data(), n + 2), fill);
}

void ribbon(Canvas& c, Vec2 centre, Vec2 size, const Hue& hue) {
  const float w = size.x, h = size.y;
  const float outline = std::max(h * 0.06f, 1.5f);
  const float bandW = w * 0.78f, bandH = h * 0.72f;
  const Vec2 band = centre + Vec2{0, h * 0.1f};
  const float tailTop = band.y - bandH * 0.12f;
  // Lifted by one outline, because outlinedFan pushes the ink out by up to that much.
  const float tailBottom = centre.y - h / 2 + outline;
  const float tailMid = (tailTop + tailBottom) / 2;
  const float notch = w * 0.06f;

  // Both tails are painted before the band, which covers their inner ends. All x offsets are
  // multiplied by s, so the right tail mirrors the left one.
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    const float inner = centre.x + s * (bandW / 2 - w * 0.06f);
    const float outer = centre.x + s * (w / 2 - outline);
    // The middle outer point is pulled in by notch, which cuts the swallowtail. At w = 100 and h =
    // 40 the corners lie 47.6 from the centre and the notch point 41.6.
    const std::array<Vec2, 5> tail{Vec2{inner, tailTop}, Vec2{outer, tailTop},
                                   Vec2{outer - s * notch, tailMid}, Vec2{outer, tailBottom},
                                   Vec2{inner, tailBottom}};
    outlinedFan(c, {inner, tailMid}, tail, outline, hue.dark);
    // The fold where the tail tucks behind the band.
    const float foldX = centre.x + s * (bandW / 2);
    // The triangle's upper edge lies inside the band, so the band painted later hides it and only
    // the part below shows.
    c.fillTriangle({foldX - s * outline * 0.5f, band.y - bandH / 2 + outline},
                   {foldX - s * w * 0.07f, band.y - bandH / 2 + outline},
                   {foldX - s * w * 0.07f, tailBottom + outline}, darker(hue.dark, 0.35f));
  }
  c.fillRoundedRect(band, {bandW, bandH}, bandH * 0.22f, kInk);
  const Vec2 inner{bandW - 2 * outline, bandH - 2 * outline};
  c.fillGradientRect(band, inner, bandH * 0.18f, hue.light, hue.base);
  c.fillRect(band + Vec2{0, -inner.y / 2 + inner.y * 0.08f}, {inner.x, inner.y * 0.16f},
             fade(hue.dark, 0.6f));
  c.fillRoundedRect(band + Vec2{0, inner.y * 0.26f}, {inner.x - 4 * outline, inner.y * 0.22f},
                    inner.y * 0.11f, fade(kWhite, 0.3f));
}

void drawCoin(Canvas& c, Vec2 centre, float radius) {
  // The smaller radius leaves room for the shift up and the shadow: for radius 100 the body's top
  // is at 99 and the shadow's bottom at -97.
  const float r = radius * 0.94f;
  const Vec2 body = centre + Vec2{0, radius * 0.05f};
  c.fillCircle(body + Vec2{0, -radius * 0.08f}, r, kShadow);
  c.fillCircle(body, r, kInk);
  const float rim = r * 0.9f;
  c.fillCircle(body, rim, kGoldDark);
  c.fillCircle(body + Vec2{0, r * 0.04f}, rim * 0.94f, kGold);
  c.fillEllipse(body + Vec2{0, rim * 0.3f}, {rim * 0.8f, rim * 0.6f}, fade(kGoldLight, 0.55f));
  fillRing(c, body, rim * 0.66f, rim * 0.74f, fade(kGoldDark, 0.85f));
  // The dark star is slightly larger and lower than the bright one painted over it, so its edge
  // shows as the shade of a raised star.
  fillStar(c, body + Vec2{0, -rim * 0.05f}, rim * 0.5f, rim * 0.22f, 5, 0, fade(kGoldDark, 0.9f));
  fillStar(c, body + Vec2{0, rim * 0.02f}, rim * 0.48f, rim * 0.21f, 5, 0, kGoldLight);
  c.fillArc(body, rim * 0.78f, rim * 0.88f, 105, 165, fade(kWhite, 0.75f));
  fillSparkle(c, body + Vec2{rim * 0.55f, rim * 0.55f}, rim * 0.28f, 0, fade(kWhite, 0.9f));
}

void videoBadge(Canvas& c, Vec2 centre, float radius) {
  c.fillCircle(centre + Vec2{0, -radius * 0.1f}, radius, kShadow);
  c.fillCircle(centre, radius, kInk);
  c.fillCircle(centre, radius * 0.86f, kPink.base);
  c.fillEllipse(centre + Vec2{0, radius * 0.3f}, {radius * 0.7f, radius * 0.45f},
                fade(kPink.light, 0.7f));
  // At radius 100 the screen's corners lie about 62 from the centre, well within the pink disc's
  // 86.
  const Vec2 screen{radius * 1.0f, radius * 0.72f};
  c.fillRoundedRect(centre, screen, radius * 0.14f, kWhite);
  const float t = radius * 0.24f;
  c.fillTriangle(centre + Vec2{-t * 0.7f, t}, centre + Vec2{-t * 0.7f, -t},
                 centre + Vec2{t * 1.0f, 0}, kPink.dark);
}

}  // namespace content::art
