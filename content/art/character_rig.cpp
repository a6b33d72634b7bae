/*
 * Works out where a character's parts go from its look, and draws the outlined shapes they are
 * made of. Apart from the triangle, each shape is painted twice, first grown by the outline width
 * in ink and then at its own size in the fill, so a translucent fill would let the ink show
 * through. layoutOf starts from the build's proportions, stacks the body upwards from the ground,
 * and follows one of two schemes depending on whether head and torso are merged. headTop reads
 * that finished layout.
 */
#include "content/art/character_rig.h"

#include <array>

#include "content/art/ui_kit.h"

namespace content::art {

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

// The size is a full width and height, so the outline is added twice, while the corner radius
// grows by it once; this keeps the border even around the corners.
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

namespace {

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

}  // namespace

bool mergedBody(Kind kind) {
  return kind == Kind::Blob || kind == Kind::Penguin || kind == Kind::Chick || kind == Kind::Frog;
}

bool furry(Kind kind) { return kind == Kind::Cat || kind == Kind::Bear || kind == Kind::Bunny; }

Layout layoutOf(const CharacterLook& look) {
  const Proportions p = proportionsOf(look.build);
  Layout l;
  l.merged = mergedBody(look.kind);
  if (l.merged) {
    // A round build gives 312 by 445.6, with its bottom at -299 and its centre at -76.2; leg
    // length plays no part here.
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
  // The centre sits 0.8 of the vertical radius above the torso, so the head overlaps the torso by
  // the remaining fifth and no neck is needed.
  l.head = {0, top + l.ry * 0.8f};
  return l;
}

float headTop(const Layout& l) { return l.merged ? l.torso.y + l.torsoSize.y / 2 - l.head.y : l.ry; }

}  // namespace content::art
