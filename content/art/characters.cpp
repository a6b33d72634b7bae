// The thirty level characters ("character/1" ... "character/30"). One rig
// draws them all from their looks: legs, body, arms, head, face and what they
// wear, every part outlined in the UI's ink so they sit in the same world as
// the buttons. The design box is 500 x 700 with the feet on its bottom edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/art/character_looks.h"
#include "content/art/character_pose.h"
#include "content/art/palette.h"
#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

constexpr Vec2 kDesign{500, 700};
constexpr float kGround = -335;
constexpr float kOutline = 7;
constexpr Color kBlush = hex(0xFF6F8E, 120);
constexpr Color kTongue = hex(0xFF6F8E);
constexpr Color kMouth = hex(0x6A1A32);

// ---- outlined primitives -------------------------------------------------

void inkCircle(Canvas& c, Vec2 at, float r, Color fill) {
  c.fillCircle(at, r + kOutline, kInk);
  c.fillCircle(at, r, fill);
}

void inkEllipse(Canvas& c, Vec2 at, Vec2 radii, Color fill) {
  c.fillEllipse(at, radii + Vec2{kOutline, kOutline}, kInk);
  c.fillEllipse(at, radii, fill);
}

void inkRotatedEllipse(Canvas& c, Vec2 at, Vec2 radii, float degrees, Color fill) {
  fillRotatedEllipse(c, at, radii + Vec2{kOutline, kOutline}, degrees, kInk);
  fillRotatedEllipse(c, at, radii, degrees, fill);
}

void inkRect(Canvas& c, Vec2 at, Vec2 size, float r, Color fill) {
  c.fillRoundedRect(at, size + Vec2{2 * kOutline, 2 * kOutline}, r + kOutline, kInk);
  c.fillRoundedRect(at, size, r, fill);
}

void inkCapsule(Canvas& c, Vec2 a, Vec2 b, float width, Color fill) {
  fillCapsule(c, a, b, width + 2 * kOutline, kInk);
  fillCapsule(c, a, b, width, fill);
}

void inkTriangle(Canvas& c, Vec2 a, Vec2 b, Vec2 d, Color fill) {
  const std::array<Vec2, 3> pts{a, b, d};
  const Vec2 hub = (a + b + d) * (1.0f / 3);
  outlinedFan(c, hub, pts, kOutline, fill);
}

bool hasAccent(const eng::PictureContext& ctx) {
  const Color a = ctx.animColor;
  // The default accent is plain opaque white: treat it as "none".
  return a.a > 0 && !(a.r == 255 && a.g == 255 && a.b == 255);
}

// ---- layout ----------------------------------------------------------------

struct Proportions {
  float torsoW, torsoH, headR, legLen, armLen;
};

Proportions proportionsOf(Build build) {
  switch (build) {
    case Build::Round: return {232, 196, 128, 66, 100};
    case Build::Tall: return {192, 238, 116, 96, 118};
    case Build::Stocky: return {272, 186, 124, 58, 100};
    case Build::Small: return {204, 160, 138, 58, 88};
  }
  return {232, 196, 128, 66, 100};
}

bool mergedBody(Kind kind) {
  return kind == Kind::Blob || kind == Kind::Penguin || kind == Kind::Chick || kind == Kind::Frog;
}

bool furry(Kind kind) { return kind == Kind::Cat || kind == Kind::Bear || kind == Kind::Bunny; }

struct Layout {
  bool merged = false;
  Vec2 torso;       // centre
  Vec2 torsoSize;
  float torsoR = 0;
  float hipX = 0, hipY = 0;
  float shoulderX = 0, shoulderY = 0;
  float armLen = 0, armW = 0;
  Vec2 head;        // centre of the face frame
  float rx = 0, ry = 0;  // head radii (the face area on a merged body)
};

Layout layoutOf(const CharacterLook& look) {
  const Proportions p = proportionsOf(look.build);
  Layout l;
  l.merged = mergedBody(look.kind);
  if (l.merged) {
    const float w = p.torsoW + 80, h = p.torsoH + p.headR * 1.95f;
    const float bottom = kGround + 36;
    l.torso = {0, bottom + h / 2};
    l.torsoSize = {w, h};
    l.torsoR = w * 0.48f;
    l.hipX = w * 0.22f;
    l.hipY = bottom + 20;
    l.shoulderX = w / 2 - 18;
    l.shoulderY = l.torso.y - h * 0.08f;
    l.armLen = 72;
    l.armW = 42;
    l.rx = w * 0.4f;
    l.ry = l.rx;
    l.head = {0, bottom + h - p.headR * 0.95f};
    return l;
  }
  l.hipY = kGround + 26 + p.legLen;
  const float bottom = l.hipY - 26;
  l.torso = {0, bottom + p.torsoH / 2};
  l.torsoSize = {p.torsoW, p.torsoH};
  l.torsoR = look.kind == Kind::Robot ? 28 : p.torsoW * (furry(look.kind) ? 0.45f : 0.32f);
  l.hipX = p.torsoW * 0.24f;
  const float top = bottom + p.torsoH;
  l.shoulderX = p.torsoW / 2 - 14;
  l.shoulderY = top - 40;
  l.armLen = p.armLen;
  l.armW = 44;
  const float r = p.headR;
  l.rx = r * (look.kind == Kind::Alien ? 1.2f : look.kind == Kind::Robot ? 1.05f : 1.0f);
  l.ry = r * (look.kind == Kind::Alien ? 0.96f : look.kind == Kind::Robot ? 0.88f : 0.97f);
  l.head = {0, top + l.ry * 0.8f};
  return l;
}

float headTop(const Layout& l) { return l.merged ? l.torso.y + l.torsoSize.y / 2 - l.head.y : l.ry; }

// ---- body --------------------------------------------------------------------

void cape(Canvas& c, const CharacterLook& look, const Layout& l, float sway) {
  const float top = l.shoulderY + 30;
  const float bottom = kGround + 70;
  const float half = l.torsoSize.x / 2;
  const std::array<Vec2, 5> cloth{Vec2{-half + 10, top}, Vec2{half - 10, top},
                                  Vec2{half + 60 + sway, bottom}, Vec2{sway * 0.5f, bottom - 16},
                                  Vec2{-half - 60 + sway, bottom}};
  outlinedFan(c, {0, (top + bottom) / 2}, cloth, kOutline, look.extraColor);
  const std::array<Vec2, 3> fold{Vec2{0, top}, Vec2{half + 50 + sway, bottom + 4},
                                 Vec2{sway * 0.5f, bottom - 12}};
  c.fillPolygon(fold, fade(darker(look.extraColor, 0.3f), 0.6f));
}

void tail(Canvas& c, const CharacterLook& look, const Layout& l, float wag) {
  const Vec2 base{l.torsoSize.x * 0.38f, l.torso.y - l.torsoSize.y * 0.25f};
  if (look.kind == Kind::Cat) {
    inkCapsule(c, base, base + Vec2{70, 40 + wag}, 26, look.body);
    inkCapsule(c, base + Vec2{70, 40 + wag}, base + Vec2{84, 120 + wag}, 26, look.body);
    c.fillCircle(base + Vec2{84, 120 + wag}, 13, lighter(look.body, 0.25f));
  } else if (look.kind == Kind::Bunny || look.kind == Kind::Bear) {
    inkCircle(c, base + Vec2{8, -10}, look.kind == Kind::Bunny ? 34 : 26, lighter(look.body, 0.4f));
  }
}

void legs(Canvas& c, const CharacterLook& look, const Layout& l, const CharacterPose& pose) {
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    const float lift = side < 0 ? pose.liftLeft : pose.liftRight;
    if (l.merged) {
      const Vec2 foot{s * l.hipX, kGround + 20 + lift};
      inkEllipse(c, foot + Vec2{s * 10, 0}, {50, 24}, look.limbs);
      c.fillEllipse(foot + Vec2{s * 6, 8}, {30, 9}, fade(lighter(look.limbs, 0.4f), 0.7f));
      continue;
    }
    const Vec2 hip{s * l.hipX, l.hipY + 10};
    const Vec2 ankle{s * (l.hipX + 8), kGround + 34 + lift};
    const Color leg = look.kind == Kind::Robot ? look.limbs : look.limbs;
    inkCapsule(c, hip, ankle, 48, leg);
    if (look.kind == Kind::Robot) {
      c.fillRect((hip + ankle) * 0.5f, {50, 10}, darker(look.limbs, 0.25f));
    }
    const Vec2 shoe = ankle + Vec2{s * 10, -12};
    inkEllipse(c, shoe, {46, 26}, look.shoes);
    c.fillEllipse(shoe + Vec2{0, -14}, {44, 10}, fade(darker(look.shoes, 0.25f), 0.8f));
    c.fillEllipse(shoe + Vec2{-s * 10, 10}, {18, 7}, fade(kWhite, 0.55f));
  }
}

void torso(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const Vec2 t = l.torso;
  const Vec2 size = l.torsoSize;
  const float r = l.torsoR;
  switch (look.kind) {
    case Kind::Kid: {
      // Trousers show below the shirt's rounded hem.
      inkRect(c, t, size, r, look.limbs);
      const Vec2 shirt{size.x, size.y * 0.74f};
      c.fillRoundedRect(t + Vec2{0, (size.y - shirt.y) / 2}, shirt, r, look.body);
      c.fillRoundedRect(t + Vec2{0, size.y / 2 - shirt.y + 8}, {size.x - 30, 10}, 5,
                        fade(darker(look.body, 0.3f), 0.6f));
      c.fillEllipse(t + Vec2{0, size.y / 2 - 4}, {size.x * 0.2f, 16}, darker(look.body, 0.25f));
      c.fillRect(t + Vec2{0, -size.y / 2 + size.y * 0.13f}, {6, size.y * 0.24f},
                 fade(darker(look.limbs, 0.35f), 0.8f));
      break;
    }
    case Kind::Robot: {
      inkRect(c, t, size, r, look.body);
      c.fillRoundedRect(t + Vec2{-size.x * 0.3f, 0}, {size.x * 0.16f, size.y - 30}, 10,
                        fade(lighter(look.body, 0.4f), 0.5f));
      const Vec2 panel = t + Vec2{0, size.y * 0.06f};
      inkRect(c, panel, {size.x * 0.5f, size.y * 0.44f}, 12, darker(look.belly, 0.2f));
      const std::array<Color, 3> lights{hex(0x5CF0FF), hex(0xFF4B55), hex(0xFFD21F)};
      for (int i = 0; i < 3; ++i) {
        const float on = 0.5f + 0.5f * std::sin(time * 4 + static_cast<float>(i) * 2.1f);
        const Vec2 at = panel + Vec2{(static_cast<float>(i) - 1) * size.x * 0.14f, 10};
        c.fillCircle(at, 11, fade(lights[static_cast<std::size_t>(i)], 0.45f + 0.55f * on));
        c.fillCircle(at + Vec2{-3, 3}, 4, fade(kWhite, 0.8f));
      }
      c.fillRoundedRect(panel + Vec2{0, -size.y * 0.12f}, {size.x * 0.36f, 8}, 4, fade(kInk, 0.5f));
      for (int side = -1; side <= 1; side += 2) {
        c.fillCircle(t + Vec2{static_cast<float>(side) * (size.x / 2 - 20), size.y / 2 - 20}, 7,
                     darker(look.body, 0.3f));
      }
      break;
    }
    default: {
      inkRect(c, t, size, r, look.body);
      if (look.kind == Kind::Penguin) {
        c.fillEllipse(t + Vec2{0, -size.y * 0.1f}, {size.x * 0.36f, size.y * 0.38f}, look.belly);
      } else if (l.merged) {
        c.fillEllipse(t + Vec2{0, -size.y * 0.22f}, {size.x * 0.32f, size.y * 0.24f}, look.belly);
      } else {
        c.fillEllipse(t + Vec2{0, -size.y * 0.08f}, {size.x * 0.3f, size.y * 0.34f}, look.belly);
      }
      // Light from the upper left.
      c.fillEllipse(t + Vec2{-size.x * 0.24f, size.y * 0.26f}, {size.x * 0.12f, size.y * 0.08f},
                    fade(kWhite, 0.35f));
      break;
    }
  }
}

void extraFront(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const float neck = l.merged ? l.head.y - l.ry * 0.95f : l.torso.y + l.torsoSize.y / 2 - 6;
  const Color col = look.extraColor;
  switch (look.extra) {
    case Extra::None:
    case Extra::Cape: break;
    case Extra::Scarf: {
      const float w = l.merged ? l.torsoSize.x * 0.78f : l.torsoSize.x * 0.8f;
      inkCapsule(c, {-w / 2 + 20, neck}, {w / 2 - 20, neck}, 40, col);
      const float flap = 6 * std::sin(time * 3);
      inkRect(c, {w * 0.22f + flap * 0.3f, neck - 62}, {40, 96}, 12, col);
      for (int i = 0; i < 2; ++i) {
        c.fillRect({w * 0.22f + flap * 0.3f, neck - 40 - 36 * static_cast<float>(i)}, {40, 10},
                   fade(lighter(col, 0.5f), 0.8f));
      }
      c.fillRect({0, neck - 4}, {w - 40, 8}, fade(darker(col, 0.3f), 0.5f));
      break;
    }
    case Extra::Bowtie: {
      const Vec2 at{0, neck - 10};
      inkTriangle(c, at, at + Vec2{-48, 26}, at + Vec2{-48, -26}, col);
      inkTriangle(c, at, at + Vec2{48, 26}, at + Vec2{48, -26}, col);
      inkCircle(c, at, 13, darker(col, 0.15f));
      break;
    }
    case Extra::Necklace: {
      const Vec2 centre{0, neck + 20};
      for (int i = 0; i < 9; ++i) {
        const float a = 215.0f + 13.75f * static_cast<float>(i);
        const Vec2 bead = centre + polar(a, 70);
        c.fillCircle(bead, 11, kInk);
        c.fillCircle(bead, 8, col);
        c.fillCircle(bead + Vec2{-2, 3}, 3, fade(kWhite, 0.8f));
      }
      fillStar(c, centre + Vec2{0, -88}, 26, 12, 5, 0, kInk);
      fillStar(c, centre + Vec2{0, -88}, 19, 9, 5, 0, kGold);
      break;
    }
    case Extra::Belt: {
      const float y = l.torso.y - l.torsoSize.y * (l.merged ? 0.12f : 0.24f);
      const float w = l.torsoSize.x - (l.merged ? 30.0f : 6.0f);
      c.fillRect({0, y}, {w, 28}, kInk);
      c.fillRect({0, y}, {w, 18}, col);
      inkRect(c, {0, y}, {40, 28}, 6, kGold);
      c.fillRoundedRect({0, y}, {18, 12}, 3, kGoldDark);
      break;
    }
    case Extra::Star: {
      const Vec2 at{-l.torsoSize.x * 0.22f, l.torso.y + l.torsoSize.y * 0.16f};
      fillStar(c, at, 34, 16, 5, 0, kInk);
      fillStar(c, at, 25, 12, 5, 0, col);
      break;
    }
    case Extra::Overalls: {
      const Vec2 bib{0, l.torso.y - l.torsoSize.y * 0.05f};
      inkRect(c, bib, {l.torsoSize.x * 0.5f, l.torsoSize.y * 0.5f}, 14, col);
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        inkCapsule(c, {s * l.torsoSize.x * 0.22f, bib.y + l.torsoSize.y * 0.2f},
                   {s * l.torsoSize.x * 0.3f, l.torso.y + l.torsoSize.y * 0.46f}, 18, col);
        inkCircle(c, {s * l.torsoSize.x * 0.16f, bib.y + l.torsoSize.y * 0.15f}, 8, kGold);
      }
      c.fillRoundedRect(bib + Vec2{0, -10}, {l.torsoSize.x * 0.2f, 30}, 6,
                        fade(darker(col, 0.25f), 0.8f));
      break;
    }
  }
}

void arms(Canvas& c, const CharacterLook& look, const Layout& l, const CharacterPose& pose) {
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    const float angle = side < 0 ? pose.armLeft : pose.armRight;
    const float rad = angle * kPi / 180;
    const Vec2 shoulder{s * l.shoulderX, l.shoulderY};
    const Vec2 dir{s * std::sin(rad), -std::cos(rad)};
    // Raised arms wave a little outwards at the elbow; hanging ones bend in.
    const float bend = (angle > 90 ? 20.0f : -12.0f) * kPi / 180;
    const Vec2 dir2{s * std::sin(rad + bend), -std::cos(rad + bend)};
    const Vec2 elbow = shoulder + dir * (l.armLen * 0.52f);
    const Vec2 hand = elbow + dir2 * (l.armLen * 0.5f);
    const Color sleeve = look.kind == Kind::Robot ? look.limbs : look.body;
    const Color skin = look.kind == Kind::Kid ? look.skin
                       : look.kind == Kind::Robot ? darker(look.limbs, 0.15f)
                                                  : look.body;
    fillCapsule(c, shoulder, elbow, l.armW + 2 * kOutline, kInk);
    fillCapsule(c, elbow, hand, l.armW * 0.9f + 2 * kOutline, kInk);
    c.fillCircle(hand, l.armW * 0.56f + kOutline, kInk);
    fillCapsule(c, elbow, hand, l.armW * 0.9f, look.kind == Kind::Kid ? look.skin : sleeve);
    fillCapsule(c, shoulder, elbow, l.armW, sleeve);
    c.fillCircle(hand, l.armW * 0.56f, skin);
    c.fillCircle(hand + Vec2{-s * 4, 6}, l.armW * 0.22f, fade(kWhite, 0.3f));
  }
}

// ---- head ------------------------------------------------------------------

void earsAndBack(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const float rx = l.rx, ry = l.ry;
  const Color inner = hex(0xFFA8C8);
  switch (look.kind) {
    case Kind::Cat:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        inkTriangle(c, {s * rx * 0.22f, ry * 0.8f}, {s * rx * 0.92f, ry * 0.45f},
                    {s * rx * 0.78f, ry * 1.22f}, look.skin);
        c.fillTriangle({s * rx * 0.4f, ry * 0.78f}, {s * rx * 0.78f, ry * 0.6f},
                       {s * rx * 0.72f, ry * 1.05f}, inner);
      }
      break;
    case Kind::Bear:
      for (int side = -1; side <= 1; side += 2) {
        const Vec2 at{static_cast<float>(side) * rx * 0.74f, ry * 0.74f};
        const Color ear = look.eyes == Eyes::Patches ? look.limbs : look.skin;
        inkCircle(c, at, rx * 0.34f, ear);
        c.fillCircle(at, rx * 0.18f, look.eyes == Eyes::Patches ? hex(0x4A4A5A) : look.belly);
      }
      break;
    case Kind::Bunny:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const float flop = side > 0 ? 6 * std::sin(time * 2) : 0;
        inkRotatedEllipse(c, {s * rx * 0.4f, ry * 1.35f}, {rx * 0.22f, ry * 0.62f}, -s * 12 - flop,
                          look.skin);
        fillRotatedEllipse(c, {s * rx * 0.4f, ry * 1.32f}, {rx * 0.11f, ry * 0.46f}, -s * 12 - flop,
                           inner);
      }
      break;
    case Kind::Kid:
      for (int side = -1; side <= 1; side += 2) {
        const Vec2 at{static_cast<float>(side) * rx * 0.97f, -ry * 0.02f};
        inkCircle(c, at, rx * 0.18f, look.skin);
        c.fillCircle(at, rx * 0.09f, darker(look.skin, 0.12f));
      }
      break;
    case Kind::Robot:
      for (int side = -1; side <= 1; side += 2) {
        inkRect(c, {static_cast<float>(side) * rx * 1.02f, 0}, {30, ry * 0.8f}, 10,
                darker(look.body, 0.15f));
      }
      if (look.hat == Hat::None) {
        inkCapsule(c, {0, ry * 0.9f}, {0, ry * 1.35f}, 12, look.limbs);
        const float blink = 0.5f + 0.5f * std::sin(time * 5);
        inkCircle(c, {0, ry * 1.4f}, 18, mix(hex(0xFF4B55), hex(0xFFD0D4), blink));
      }
      break;
    case Kind::Alien:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        const float sway = 5 * std::sin(time * 3 + s);
        inkCapsule(c, {s * rx * 0.3f, ry * 0.7f}, {s * rx * 0.55f + sway, ry * 1.4f}, 12, look.body);
        inkCircle(c, {s * rx * 0.55f + sway, ry * 1.45f}, 20, look.belly);
      }
      break;
    default: break;
  }
  // Hair that hangs behind the head.
  switch (look.hair) {
    case Hair::Bob:
      inkEllipse(c, {0, ry * 0.02f}, {rx * 1.14f, ry * 1.06f}, look.hairColor);
      break;
    case Hair::Ponytail: {
      const float swing = 8 * std::sin(time * 3);
      inkRotatedEllipse(c, {rx * 0.95f, ry * 0.05f}, {rx * 0.3f, ry * 0.55f}, 25 + swing,
                        look.hairColor);
      break;
    }
    case Hair::Pigtails:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        inkCircle(c, {s * rx * 1.08f, ry * 0.1f}, rx * 0.34f, look.hairColor);
        inkCircle(c, {s * rx * 0.92f, ry * 0.36f}, rx * 0.12f, look.hatColor.a ? look.hatColor : kRed.base);
      }
      break;
    case Hair::Curly:
      for (int i = 0; i < 9; ++i) {
        const float a = 0.0f + 22.5f * static_cast<float>(i);
        inkCircle(c, Vec2{0, ry * 0.05f} + polar(a, rx * 0.98f), rx * 0.28f, look.hairColor);
      }
      break;
    default: break;
  }
}

void headShape(Canvas& c, const CharacterLook& look, const Layout& l) {
  if (l.merged) return;
  const Color skin = look.skin;
  if (look.kind == Kind::Robot) {
    inkRect(c, {0, 0}, {2 * l.rx, 2 * l.ry}, l.rx * 0.38f, skin);
    c.fillRoundedRect({-l.rx * 0.55f, l.ry * 0.5f}, {l.rx * 0.5f, l.ry * 0.24f}, 10,
                      fade(kWhite, 0.35f));
    return;
  }
  inkEllipse(c, {0, 0}, {l.rx, l.ry}, skin);
  c.fillEllipse({-l.rx * 0.38f, l.ry * 0.48f}, {l.rx * 0.26f, l.ry * 0.16f}, fade(kWhite, 0.35f));
  if (furry(look.kind)) {
    c.fillEllipse({0, -l.ry * 0.38f}, {l.rx * 0.46f, l.ry * 0.32f}, look.belly);
  }
}

struct FaceSpots {
  Vec2 eyeL, eyeR;
  float eyeR_;   // size unit for eyes
  Vec2 mouth;
  float mouthW;
};

FaceSpots faceSpots(const CharacterLook& look, const Layout& l) {
  FaceSpots f;
  const float dx = l.rx * (l.merged ? 0.36f : 0.38f);
  const float y = l.merged ? l.ry * 0.08f : l.ry * 0.06f;
  f.eyeL = {-dx, y};
  f.eyeR = {dx, y};
  f.eyeR_ = l.rx * 0.13f;
  f.mouth = {0, furry(look.kind) ? -l.ry * 0.42f : -l.ry * 0.36f};
  f.mouthW = l.rx * (look.kind == Kind::Frog ? 0.5f : 0.3f);
  return f;
}

void eye(Canvas& c, const CharacterLook& look, Vec2 at, float u, const CharacterPose& pose) {
  if (pose.squint && pose.mood == Mood::Excited) {
    strokeArc(c, at + Vec2{0, -u * 0.5f}, u * 1.1f, 25, 155, u * 0.55f, kInk);
    return;
  }
  const float open = 1 - pose.blink;
  if (open < 0.2f) {
    fillCapsule(c, at + Vec2{-u, 0}, at + Vec2{u, 0}, u * 0.45f, kInk);
    return;
  }
  switch (look.eyes) {
    case Eyes::Big:
    case Eyes::Cyclops:
    case Eyes::Triple: {
      const float k = look.eyes == Eyes::Cyclops ? 2.0f : (look.eyes == Eyes::Triple ? 0.85f : 1.25f);
      const Vec2 r{u * k * 1.05f, u * k * 1.25f * open};
      c.fillEllipse(at, r + Vec2{5, 5}, kInk);
      c.fillEllipse(at, r, kWhite);
      const Vec2 iris = at + Vec2{0, -r.y * 0.12f};
      c.fillEllipse(iris, {r.x * 0.72f, r.y * 0.72f}, look.iris);
      c.fillEllipse(iris, {r.x * 0.4f, r.y * 0.4f}, kInk);
      c.fillCircle(iris + Vec2{-r.x * 0.28f, r.y * 0.3f}, r.x * 0.26f, kWhite);
      c.fillCircle(iris + Vec2{r.x * 0.25f, -r.y * 0.25f}, r.x * 0.12f, fade(kWhite, 0.8f));
      break;
    }
    case Eyes::Sleepy: {
      const Vec2 r{u * 1.1f, u * 1.0f * open};
      c.fillEllipse(at, r + Vec2{4, 4}, kInk);
      c.fillEllipse(at, r, kWhite);
      c.fillCircle(at + Vec2{0, -r.y * 0.3f}, r.x * 0.5f, kInk);
      // Heavy lids over the top half.
      fillHalfEllipse(c, at + Vec2{0, -r.y * 0.05f}, {r.x + 5, r.y + 5}, true, look.skin);
      c.fillRect(at + Vec2{0, -r.y * 0.05f}, {2 * r.x + 10, 6}, kInk);
      break;
    }
    case Eyes::Patches:
      c.fillEllipse(at, {u * 0.6f, u * 0.8f * open}, kInk);
      c.fillCircle(at + Vec2{-u * 0.2f, u * 0.3f}, u * 0.25f, kWhite);
      break;
    case Eyes::Dots:
    case Eyes::Visor:
    case Eyes::Shades:
      c.fillEllipse(at, {u * 0.62f, u * 0.85f * open}, kInk);
      c.fillCircle(at + Vec2{-u * 0.2f, u * 0.3f}, u * 0.24f, kWhite);
      break;
  }
}

void eyes(Canvas& c, const CharacterLook& look, const Layout& l, const FaceSpots& f,
          const CharacterPose& pose, float time) {
  const float u = f.eyeR_;
  switch (look.eyes) {
    case Eyes::Visor: {
      inkRect(c, {0, f.eyeL.y}, {l.rx * 1.4f, u * 2.6f}, u * 1.2f, hex(0x1A1D3A));
      const float scan = std::sin(time * 2) * l.rx * 0.08f;
      if (pose.squint && pose.mood == Mood::Excited) {
        strokeArc(c, f.eyeL + Vec2{scan, -u * 0.4f}, u * 0.8f, 20, 160, u * 0.4f, look.iris);
        strokeArc(c, f.eyeR + Vec2{scan, -u * 0.4f}, u * 0.8f, 20, 160, u * 0.4f, look.iris);
      } else {
        const float h = std::max(0.15f, 1 - pose.blink);
        c.fillEllipse(f.eyeL + Vec2{scan, 0}, {u * 0.75f, u * 0.75f * h}, look.iris);
        c.fillEllipse(f.eyeR + Vec2{scan, 0}, {u * 0.75f, u * 0.75f * h}, look.iris);
      }
      c.fillRoundedRect({-l.rx * 0.35f, f.eyeL.y + u * 0.7f}, {l.rx * 0.4f, u * 0.3f}, u * 0.15f,
                        fade(kWhite, 0.35f));
      return;
    }
    case Eyes::Cyclops:
      eye(c, look, {0, f.eyeL.y + u * 0.4f}, u, pose);
      return;
    case Eyes::Triple:
      eye(c, look, f.eyeL + Vec2{0, -u * 0.2f}, u, pose);
      eye(c, look, f.eyeR + Vec2{0, -u * 0.2f}, u, pose);
      eye(c, look, {0, f.eyeL.y + u * 1.9f}, u, pose);
      return;
    case Eyes::Shades: {
      for (const Vec2 at : {f.eyeL, f.eyeR}) {
        inkRect(c, at, {u * 2.8f, u * 2.0f}, u * 0.8f, hex(0x1A1A2A));
        c.fillRoundedRect(at + Vec2{-u * 0.5f, u * 0.4f}, {u * 1.0f, u * 0.4f}, u * 0.2f,
                          fade(kWhite, 0.5f));
      }
      c.fillRect({0, f.eyeL.y + u * 0.3f}, {f.eyeR.x - f.eyeL.x - u * 2.4f, u * 0.4f}, kInk);
      return;
    }
    case Eyes::Patches:
      for (const Vec2 at : {f.eyeL, f.eyeR}) {
        fillRotatedEllipse(c, at + Vec2{0, -u * 0.2f}, {u * 1.35f, u * 1.7f}, at.x < 0 ? -25 : 25,
                           hex(0x2A2A38));
      }
      break;
    default: break;
  }
  if (look.eyes == Eyes::Patches) {
    // White pupils on dark patches read better than dark on dark.
    for (const Vec2 at : {f.eyeL, f.eyeR}) {
      if (pose.squint && pose.mood == Mood::Excited) {
        strokeArc(c, at + Vec2{0, -u * 0.5f}, u * 0.9f, 25, 155, u * 0.45f, kWhite);
      } else {
        const float open = std::max(0.15f, 1 - pose.blink);
        c.fillEllipse(at, {u * 0.6f, u * 0.75f * open}, kWhite);
        c.fillEllipse(at + Vec2{0, -u * 0.1f}, {u * 0.35f, u * 0.45f * open}, kInk);
      }
    }
    return;
  }
  eye(c, look, f.eyeL, u, pose);
  eye(c, look, f.eyeR, u, pose);
}

void beak(Canvas& c, const CharacterLook& look, const FaceSpots& f, float u, bool open) {
  const Vec2 at = f.mouth + Vec2{0, u * 0.6f};
  const Color col = look.limbs;
  if (open) {
    inkTriangle(c, at + Vec2{-u * 1.4f, u * 0.2f}, at + Vec2{u * 1.4f, u * 0.2f},
                at + Vec2{0, u * 1.1f}, col);
    c.fillEllipse(at + Vec2{0, -u * 0.35f}, {u * 1.0f, u * 0.55f}, kMouth);
    inkTriangle(c, at + Vec2{-u * 1.1f, -u * 0.6f}, at + Vec2{u * 1.1f, -u * 0.6f},
                at + Vec2{0, -u * 1.5f}, darker(col, 0.1f));
  } else {
    inkTriangle(c, at + Vec2{-u * 1.3f, u * 0.3f}, at + Vec2{u * 1.3f, u * 0.3f},
                at + Vec2{0, -u * 1.1f}, col);
    c.fillRect(at + Vec2{0, u * 0.05f}, {u * 2.2f, u * 0.18f}, fade(darker(col, 0.3f), 0.7f));
  }
}

void mouth(Canvas& c, const CharacterLook& look, const Layout& l, const FaceSpots& f,
           const CharacterPose& pose) {
  const float u = f.eyeR_;
  const bool excited = pose.mood == Mood::Excited;
  if (look.kind == Kind::Penguin || look.kind == Kind::Chick) {
    beak(c, look, f, u, excited);
    return;
  }
  if (furry(look.kind)) {
    // Nose on the muzzle.
    c.fillEllipse({0, -l.ry * 0.24f}, {u * 0.75f, u * 0.5f}, kInk);
    c.fillCircle({-u * 0.2f, -l.ry * 0.2f}, u * 0.18f, fade(kWhite, 0.7f));
    if (look.kind == Kind::Cat) {
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        c.strokeLine({s * l.rx * 0.42f, -l.ry * 0.3f}, {s * l.rx * 0.85f, -l.ry * 0.22f}, 4,
                     fade(kInk, 0.7f));
        c.strokeLine({s * l.rx * 0.42f, -l.ry * 0.38f}, {s * l.rx * 0.85f, -l.ry * 0.42f}, 4,
                     fade(kInk, 0.7f));
      }
    }
  }
  const float w = f.mouthW;
  if (excited) {
    fillHalfEllipse(c, f.mouth + Vec2{0, w * 0.12f}, {w + 5, w * 0.85f + 5}, false, kInk);
    fillHalfEllipse(c, f.mouth + Vec2{0, w * 0.12f}, {w, w * 0.85f}, false, kMouth);
    c.fillEllipse(f.mouth + Vec2{0, -w * 0.5f}, {w * 0.55f, w * 0.25f}, kTongue);
    if (look.kind == Kind::Blob) {
      c.fillTriangle(f.mouth + Vec2{-w * 0.6f, w * 0.1f}, f.mouth + Vec2{-w * 0.3f, w * 0.1f},
                     f.mouth + Vec2{-w * 0.45f, -w * 0.25f}, kWhite);
      c.fillTriangle(f.mouth + Vec2{w * 0.3f, w * 0.1f}, f.mouth + Vec2{w * 0.6f, w * 0.1f},
                     f.mouth + Vec2{w * 0.45f, -w * 0.25f}, kWhite);
    } else if (look.kind == Kind::Bunny) {
      c.fillRect(f.mouth + Vec2{0, 0}, {w * 0.5f, w * 0.3f}, kWhite);
    }
    return;
  }
  const float radius = pose.mood == Mood::Calm ? w * 0.95f : w * 0.8f;
  const float span = pose.mood == Mood::Calm ? 62.0f : 50.0f;
  strokeArc(c, f.mouth + Vec2{0, radius * 0.75f}, radius, 270 - span, 270 + span, u * 0.42f, kInk);
  if (look.kind == Kind::Bunny) {
    c.fillRoundedRect(f.mouth + Vec2{0, -u * 0.2f}, {w * 0.5f, w * 0.32f}, 3, kWhite);
  }
}

void hairFront(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const float rx = l.rx, ry = l.ry;
  const Color col = look.hairColor;
  switch (look.hair) {
    case Hair::None: break;
    case Hair::Spiky:
      for (int i = 0; i < 5; ++i) {
        const float a = 40.0f + 25.0f * static_cast<float>(i);
        const Vec2 base = polar(a, rx * 0.72f) + Vec2{0, ry * 0.12f};
        inkTriangle(c, base + polar(a + 70, rx * 0.26f), base + polar(a - 70, rx * 0.26f),
                    polar(a, rx * 1.28f) + Vec2{0, ry * 0.1f}, col);
      }
      fillHalfEllipse(c, {0, ry * 0.38f}, {rx * 0.9f, ry * 0.6f}, true, col);
      break;
    case Hair::Tuft: {
      const float sway = 6 * std::sin(time * 3);
      inkCapsule(c, {0, ry * 0.9f}, {rx * 0.1f + sway, ry * 1.25f}, 22, col);
      inkCircle(c, {rx * 0.22f + sway, ry * 1.28f}, 18, col);
      c.fillCircle({rx * 0.22f + sway, ry * 1.24f}, 8, look.kind == Kind::Kid ? col : look.body);
      break;
    }
    case Hair::Bob:
    case Hair::Ponytail:
    case Hair::Pigtails: {
      // A cap of hair over the crown with a side-swept fringe.
      fillHalfEllipse(c, {0, ry * 0.3f}, {rx * 1.02f, ry * 0.76f}, true, col);
      fillRotatedEllipse(c, {-rx * 0.35f, ry * 0.36f}, {rx * 0.55f, ry * 0.24f}, -18, col);
      fillRotatedEllipse(c, {rx * 0.42f, ry * 0.42f}, {rx * 0.45f, ry * 0.18f}, 15, col);
      c.fillEllipse({-rx * 0.3f, ry * 0.72f}, {rx * 0.3f, ry * 0.08f}, fade(kWhite, 0.3f));
      break;
    }
    case Hair::Curly:
      for (int i = 0; i < 6; ++i) {
        const float a = 45.0f + 18.0f * static_cast<float>(i);
        inkCircle(c, polar(a, rx * 0.8f), rx * 0.24f, col);
      }
      break;
    case Hair::Mohawk:
      for (int i = 0; i < 5; ++i) {
        const float a = 60.0f + 15.0f * static_cast<float>(i);
        const Vec2 base = polar(a, ry * 0.85f);
        inkTriangle(c, base + Vec2{-22, 0}, base + Vec2{22, 0}, polar(a, ry * 1.45f), col);
      }
      break;
  }
}

void hat(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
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

void glasses(Canvas& c, const FaceSpots& f) {
  const float r = f.eyeR_ * 1.7f;
  for (const Vec2 at : {f.eyeL, f.eyeR}) {
    fillRing(c, at, r, r + 7, kInk);
    c.fillCircle(at, r, fade(kWhite, 0.18f));
    c.fillArc(at, r * 0.6f, r * 0.8f, 110, 160, fade(kWhite, 0.7f));
  }
  c.fillRect({0, f.eyeL.y + r * 0.2f}, {f.eyeR.x - f.eyeL.x - 2 * r, 7}, kInk);
}

void head(Canvas& c, const CharacterLook& look, const Layout& l, const CharacterPose& pose,
          const eng::PictureContext& ctx, float time) {
  earsAndBack(c, look, l, time);
  headShape(c, look, l);
  const FaceSpots f = faceSpots(look, l);
  if (look.kind == Kind::Frog) {
    // Frog eyes sit on bumps above the head line.
    for (const Vec2 at : {f.eyeL, f.eyeR}) inkCircle(c, at + Vec2{0, l.ry * 0.5f}, l.rx * 0.3f, look.body);
    FaceSpots lifted = f;
    lifted.eyeL.y += l.ry * 0.5f;
    lifted.eyeR.y += l.ry * 0.5f;
    lifted.mouth.y += l.ry * 0.1f;
    eyes(c, look, l, lifted, pose, time);
    mouth(c, look, l, lifted, pose);
  } else {
    eyes(c, look, l, f, pose, time);
    mouth(c, look, l, f, pose);
  }
  const Color cheek = hasAccent(ctx) && pose.mood == Mood::Excited ? fade(ctx.animColor, 0.55f) : kBlush;
  if (look.eyes != Eyes::Visor && look.eyes != Eyes::Shades) {
    c.fillEllipse({-l.rx * 0.6f, -l.ry * 0.22f}, {l.rx * 0.16f, l.ry * 0.09f}, cheek);
    c.fillEllipse({l.rx * 0.6f, -l.ry * 0.22f}, {l.rx * 0.16f, l.ry * 0.09f}, cheek);
  }
  if (look.glasses) glasses(c, f);
  hairFront(c, look, l, time);
  hat(c, look, l, time);
}

void paintCharacter(Canvas& c, const eng::PictureContext& ctx, const CharacterLook& look) {
  const DesignBox box(c, ctx.size, kDesign, true);
  if (!box.visible()) return;
  const CharacterPose pose = poseFor(ctx);
  const Layout l = layoutOf(look);
  // Details that move on their own (lights, ribbons) follow the animator's
  // clock while it plays and hold still otherwise.
  const float time = ctx.animated ? static_cast<float>(ctx.animTime) : 0.0f;

  const float air = clamp01(pose.bob / 60);
  const bool lit = pose.mood == Mood::Excited && hasAccent(ctx);
  if (lit) {
    // A spotlight of the accent colour on the floor while the character dances.
    c.fillEllipse({0, kGround + 4}, {215, 44}, fade(ctx.animColor, 0.3f * pose.glow));
    c.fillEllipse({0, kGround + 4}, {165, 32}, fade(lighter(ctx.animColor, 0.4f), 0.35f * pose.glow));
  }
  c.fillEllipse({0, kGround + 4}, {160 * (1 - 0.3f * air), 28 * (1 - 0.3f * air)},
                hex(0x000000, static_cast<std::uint8_t>(60 * (1 - 0.4f * air))));
  if (lit) {
    // Sparkles rising around the dancer, each on its own loop.
    for (int i = 0; i < 5; ++i) {
      const float k = fract(time * 0.45f + 0.2f * static_cast<float>(i));
      const float side = i % 2 == 0 ? -1.0f : 1.0f;
      const Vec2 at{side * (170 + 40 * hash01(static_cast<std::uint32_t>(i))),
                    kGround + 60 + 520 * k};
      const float size = 20 * std::sin(k * kPi) + 4;
      fillSparkle(c, at, size, 0, fade(lighter(ctx.animColor, 0.5f), std::sin(k * kPi)));
    }
  }

  SavedState body(c);
  c.translate({0, kGround});
  c.rotate(pose.lean);
  c.scale(pose.squash);
  c.translate({0, -kGround + pose.bob});

  if (look.extra == Extra::Cape) cape(c, look, l, pose.lean * 3);
  tail(c, look, l, pose.lean * 4);
  legs(c, look, l, pose);
  torso(c, look, l, time);
  extraFront(c, look, l, time);
  arms(c, look, l, pose);
  {
    SavedState face(c);
    c.translate(l.head);
    c.rotate(l.merged ? pose.headTilt * 0.4f : pose.headTilt);
    head(c, look, l, pose, ctx, time);
  }
}

}  // namespace

void registerCharacters(eng::PictureLibrary& library) {
  const auto& looks = characterLooks();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const CharacterLook* look = &looks[i];
    addPicture(library, "character/" + std::to_string(i + 1),
               [look](Canvas& c, const eng::PictureContext& ctx) { paintCharacter(c, ctx, *look); });
  }
}

}  // namespace content::art
