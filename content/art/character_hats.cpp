// Headwear of the characters, drawn in the head's frame on top of the hair.
#include <algorithm>
#include <cmath>

#include "content/art/character_rig.h"
#include "content/art/ui_kit.h"

namespace content::art {

void drawHat(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const float top = headTop(l);
  const float rx = l.rx;
  const Color col = look.hatColor;
  const Vec2 crown{0, top};
  switch (look.hat) {
    case Hat::None: break;
    case Hat::Cap: {
      const Vec2 base = crown + Vec2{0, -rx * 0.52f};
      fillHalfEllipse(c, base, {rx * 1.02f + kOutline, rx * 0.84f + kOutline}, true, kInk);
      fillHalfEllipse(c, base, {rx * 1.02f, rx * 0.84f}, true, col);
      inkEllipse(c, base + Vec2{rx * 0.45f, 0}, {rx * 0.75f, rx * 0.16f}, darker(col, 0.15f));
      inkCircle(c, base + Vec2{0, rx * 0.86f}, 11, darker(col, 0.2f));
      c.fillEllipse(base + Vec2{-rx * 0.35f, rx * 0.45f}, {rx * 0.2f, rx * 0.1f}, fade(kWhite, 0.4f));
      break;
    }
    case Hat::TopHat: {
      const Vec2 base = crown + Vec2{0, -rx * 0.15f};
      inkRect(c, base + Vec2{0, rx * 0.55f}, {rx * 1.1f, rx * 1.05f}, 12, col);
      c.fillRect(base + Vec2{0, rx * 0.18f}, {rx * 1.1f, rx * 0.22f}, look.extraColor);
      inkRect(c, base, {rx * 1.75f, rx * 0.2f}, 10, col);
      c.fillRect(base + Vec2{-rx * 0.38f, rx * 0.7f}, {rx * 0.12f, rx * 0.6f}, fade(kWhite, 0.2f));
      break;
    }
    case Hat::Crown: {
      const Vec2 base = crown + Vec2{0, -rx * 0.12f};
      const float w = rx * 1.1f, h = rx * 0.55f;
      inkRect(c, base + Vec2{0, h * 0.25f}, {w, h * 0.5f}, 6, kGold);
      for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1) * w * 0.36f;
        inkTriangle(c, base + Vec2{x - w * 0.2f, h * 0.45f}, base + Vec2{x + w * 0.2f, h * 0.45f},
                    base + Vec2{x, h * 1.25f}, kGold);
        inkCircle(c, base + Vec2{x, h * 1.3f}, 9, kGoldLight);
      }
      c.fillRect(base + Vec2{0, h * 0.3f}, {w, h * 0.4f}, kGold);
      for (int i = 0; i < 3; ++i) {
        const Color gem = i == 1 ? col : hex(0x2DA8FF);
        c.fillCircle(base + Vec2{(static_cast<float>(i) - 1) * w * 0.32f, h * 0.26f}, 9, gem);
      }
      c.fillRect(base + Vec2{0, h * 0.44f}, {w * 0.9f, 5}, fade(kGoldLight, 0.8f));
      break;
    }
    case Hat::Beanie: {
      const Vec2 base = crown + Vec2{0, -rx * 0.38f};
      fillHalfEllipse(c, base, {rx * 1.0f + kOutline, rx * 0.82f + kOutline}, true, kInk);
      fillHalfEllipse(c, base, {rx * 1.0f, rx * 0.82f}, true, col);
      for (int i = -2; i <= 2; ++i) {
        c.fillRect(base + Vec2{static_cast<float>(i) * rx * 0.3f, rx * 0.35f}, {8, rx * 0.6f},
                   fade(darker(col, 0.2f), 0.6f));
      }
      inkRect(c, base, {rx * 2.05f, rx * 0.3f}, rx * 0.14f, lighter(col, 0.25f));
      inkCircle(c, base + Vec2{0, rx * 0.92f}, rx * 0.2f, kWhite);
      break;
    }
    case Hat::Cowboy: {
      const Vec2 base = crown + Vec2{0, -rx * 0.2f};
      inkEllipse(c, base, {rx * 1.55f, rx * 0.24f}, col);
      inkRect(c, base + Vec2{0, rx * 0.35f}, {rx * 1.05f, rx * 0.7f}, rx * 0.3f, col);
      c.fillRect(base + Vec2{0, rx * 0.12f}, {rx * 1.05f, rx * 0.14f}, darker(col, 0.35f));
      c.fillTriangle(base + Vec2{-rx * 0.2f, rx * 0.7f}, base + Vec2{rx * 0.2f, rx * 0.7f},
                     base + Vec2{0, rx * 0.5f}, darker(col, 0.25f));
      c.fillEllipse(base + Vec2{-rx * 0.9f, rx * 0.08f}, {rx * 0.4f, rx * 0.07f}, fade(kWhite, 0.3f));
      break;
    }
    case Hat::Bow: {
      const Vec2 at = crown + Vec2{rx * 0.55f, -rx * 0.12f};
      inkTriangle(c, at, at + Vec2{-rx * 0.42f, rx * 0.3f}, at + Vec2{-rx * 0.42f, -rx * 0.3f}, col);
      inkTriangle(c, at, at + Vec2{rx * 0.42f, rx * 0.3f}, at + Vec2{rx * 0.42f, -rx * 0.3f}, col);
      inkCircle(c, at, rx * 0.12f, darker(col, 0.15f));
      break;
    }
    case Hat::Headphones: {
      const float y = -l.ry * 0.05f;
      strokeArc(c, {0, y}, rx * 1.08f, 12, 168, 26 + 2 * kOutline, kInk);
      strokeArc(c, {0, y}, rx * 1.08f, 12, 168, 26, darker(col, 0.2f));
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        inkRect(c, {s * rx * 1.02f, y}, {rx * 0.34f, rx * 0.62f}, rx * 0.15f, col);
        c.fillRoundedRect({s * rx * 1.0f, y + rx * 0.12f}, {rx * 0.12f, rx * 0.26f}, 5,
                          fade(kWhite, 0.4f));
      }
      break;
    }
    case Hat::Party: {
      const Vec2 base = crown + Vec2{0, -rx * 0.2f};
      const Vec2 tip = base + Vec2{rx * 0.15f, rx * 1.25f};
      inkTriangle(c, base + Vec2{-rx * 0.5f, 0}, base + Vec2{rx * 0.5f, 0}, tip, col);
      for (int i = 1; i <= 2; ++i) {
        const float k = static_cast<float>(i) / 3;
        const Vec2 left = base + Vec2{-rx * 0.5f, 0} + (tip - (base + Vec2{-rx * 0.5f, 0})) * k;
        const Vec2 right = base + Vec2{rx * 0.5f, 0} + (tip - (base + Vec2{rx * 0.5f, 0})) * k;
        c.strokeLine(left, right, 12, kYellow.base);
      }
      const float bob = 4 * std::sin(time * 6);
      inkCircle(c, tip + Vec2{0, bob}, 18, kYellow.base);
      break;
    }
    case Hat::Viking: {
      const Vec2 base = crown + Vec2{0, -rx * 0.45f};
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        inkCapsule(c, base + Vec2{s * rx * 0.75f, rx * 0.3f}, base + Vec2{s * rx * 1.1f, rx * 0.65f},
                   30, hex(0xFFF1D6));
        inkCapsule(c, base + Vec2{s * rx * 1.1f, rx * 0.65f}, base + Vec2{s * rx * 1.12f, rx * 1.0f},
                   18, hex(0xFFF1D6));
      }
      fillHalfEllipse(c, base, {rx * 0.98f + kOutline, rx * 0.8f + kOutline}, true, kInk);
      fillHalfEllipse(c, base, {rx * 0.98f, rx * 0.8f}, true, col);
      inkRect(c, base, {rx * 2.0f, rx * 0.22f}, 8, kGoldDark);
      c.fillRect(base + Vec2{0, rx * 0.45f}, {14, rx * 0.7f}, darker(col, 0.2f));
      c.fillEllipse(base + Vec2{-rx * 0.4f, rx * 0.5f}, {rx * 0.2f, rx * 0.1f}, fade(kWhite, 0.5f));
      break;
    }
    case Hat::Chef: {
      const Vec2 base = crown + Vec2{0, -rx * 0.05f};
      for (int i = -1; i <= 1; ++i) {
        inkCircle(c, base + Vec2{static_cast<float>(i) * rx * 0.42f, rx * 0.7f}, rx * 0.38f, col);
      }
      c.fillRect(base + Vec2{0, rx * 0.45f}, {rx * 1.2f, rx * 0.4f}, col);
      inkRect(c, base + Vec2{0, rx * 0.15f}, {rx * 1.25f, rx * 0.34f}, 8, col);
      c.fillRect(base + Vec2{0, rx * 0.34f}, {rx * 1.1f, 5}, fade(hex(0xC8CCE0), 0.8f));
      break;
    }
    case Hat::Flower: {
      const Vec2 at = crown + Vec2{-rx * 0.55f, -rx * 0.18f};
      const float spin = time * 10;
      for (int i = 0; i < 5; ++i) inkCircle(c, at + polar(spin + 72.0f * i, rx * 0.2f), rx * 0.15f, col);
      for (int i = 0; i < 5; ++i) c.fillCircle(at + polar(spin + 72.0f * i, rx * 0.2f), rx * 0.15f, col);
      inkCircle(c, at, rx * 0.12f, kYellow.base);
      break;
    }
    case Hat::Wizard: {
      const Vec2 base = crown + Vec2{0, -rx * 0.25f};
      const float flop = 6 * std::sin(time * 2);
      inkTriangle(c, base + Vec2{-rx * 0.62f, 0}, base + Vec2{rx * 0.62f, 0},
                  base + Vec2{rx * 0.25f, rx * 1.3f}, col);
      inkTriangle(c, base + Vec2{rx * 0.1f, rx * 1.15f}, base + Vec2{rx * 0.4f, rx * 1.25f},
                  base + Vec2{rx * 0.75f + flop, rx * 1.05f}, col);
      inkEllipse(c, base, {rx * 1.25f, rx * 0.18f}, darker(col, 0.15f));
      fillStar(c, base + Vec2{-rx * 0.1f, rx * 0.55f}, 20, 9, 5, 0, kGold);
      fillStar(c, base + Vec2{rx * 0.25f, rx * 0.3f}, 12, 5, 5, 15, kGoldLight);
      break;
    }
    case Hat::Headband: {
      const float y = l.merged ? l.ry * 0.55f : l.ry * 0.45f;
      const float half = std::sqrt(std::max(0.0f, 1 - 0.45f * 0.45f)) * rx;
      c.fillRect({0, y}, {2 * half, 34}, kInk);
      c.fillRect({0, y}, {2 * half, 22}, col);
      c.fillRect({0, y + 4}, {2 * half, 5}, fade(kWhite, 0.5f));
      const float flap = 8 * std::sin(time * 5);
      inkCapsule(c, {half, y}, {half + 36, y - 30 + flap}, 14, col);
      inkCapsule(c, {half, y}, {half + 46, y + 4 - flap * 0.5f}, 14, col);
      break;
    }
    case Hat::Horns:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        inkTriangle(c, crown + Vec2{s * rx * 0.28f, -rx * 0.22f}, crown + Vec2{s * rx * 0.62f, -rx * 0.3f},
                    crown + Vec2{s * rx * 0.62f, rx * 0.35f}, col);
      }
      break;
    case Hat::Helmet: {
      const Vec2 centre{0, 0};
      const float r = std::max(l.rx, l.ry) * 1.5f;
      fillRing(c, centre, r, r + kOutline, kInk);
      c.fillCircle(centre, r, fade(col, 0.22f));
      c.fillArc(centre, r * 0.78f, r * 0.9f, 110, 160, fade(kWhite, 0.75f));
      c.fillCircle(centre + polar(55, r * 0.82f), r * 0.06f, fade(kWhite, 0.8f));
      break;
    }
    case Hat::Propeller: {
      const Vec2 base = crown + Vec2{0, -rx * 0.3f};
      fillHalfEllipse(c, base, {rx * 0.8f + kOutline, rx * 0.6f + kOutline}, true, kInk);
      fillHalfEllipse(c, base, {rx * 0.8f, rx * 0.6f}, true, col);
      for (int i = 0; i < 4; ++i) {
        const float a = 90.0f * static_cast<float>(i);
        c.fillArc(base, 0, rx * 0.6f, a, a + 45, fade(kYellow.base, 0.9f));
      }
      c.fillRect(base + Vec2{0, rx * 0.7f}, {8, rx * 0.22f}, kInk);
      const float spin = std::cos(time * 14);
      inkEllipse(c, base + Vec2{0, rx * 0.84f}, {rx * 0.55f * std::fabs(spin) + 8, 10}, kRed.base);
      inkCircle(c, base + Vec2{0, rx * 0.84f}, 9, kGold);
      break;
    }
  }
}

}  // namespace content::art
