// The head of a character: ears and hair behind, the head itself, eyes,
// mouth or beak, cheeks, glasses and the hair in front.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/art/character_rig.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

constexpr Color kTongue = hex(0xFF6F8E);
constexpr Color kMouth = hex(0x6A1A32);

// Everything here is in the head's own frame: the origin is the middle of the head, y grows upward
// and sizes scale with rx and ry. The side loops run for -1 and +1, so one set of offsets gives a
// mirrored pair. Kinds without a case draw nothing. Only the bunny, the alien and the hatless
// robot read time, and headStepMoves has to name exactly those.
void ears(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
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
        // A bear with Patches eyes takes its ears from the limb colour and a fixed dark inside, so
        // they match the dark patches that eyes() paints instead of the head.
        const Color ear = look.eyes == Eyes::Patches ? look.limbs : look.skin;
        inkCircle(c, at, rx * 0.34f, ear);
        c.fillCircle(at, rx * 0.18f, look.eyes == Eyes::Patches ? hex(0x4A4A5A) : look.belly);
      }
      break;
    case Kind::Bunny:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // Only the ear on the positive side moves. Its angle is -12 - flop, so it runs between -18
        // and -6 degrees, while the other ear stays at +12. The inner ellipse below uses the same
        // angle, which keeps the pink lined up with the ear.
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
      // The antenna rises from 0.9 ry to 1.4 ry, the space a hat would take, so it is drawn only
      // on a bare head. blink stays within 0 to 1, as the colour mix needs.
      if (look.hat == Hat::None) {
        inkCapsule(c, {0, ry * 0.9f}, {0, ry * 1.35f}, 12, look.limbs);
        const float blink = 0.5f + 0.5f * std::sin(time * 5);
        inkCircle(c, {0, ry * 1.4f}, 18, mix(hex(0xFF4B55), hex(0xFFD0D4), blink));
      }
      break;
    case Kind::Alien:
      for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        // Adding s to the phase sets the two antennae 2 radians apart, so they don't sway in
        // unison. The ball below must use the same sway as the end of the stalk, or it would come
        // off its tip.
        const float sway = 5 * std::sin(time * 3 + s);
        inkCapsule(c, {s * rx * 0.3f, ry * 0.7f}, {s * rx * 0.55f + sway, ry * 1.4f}, 12, look.body);
        inkCircle(c, {s * rx * 0.55f + sway, ry * 1.45f}, 20, look.belly);
      }
      break;
    default: break;
  }
}

// Hair that hangs behind the head.
void hairBehind(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const float rx = l.rx, ry = l.ry;
  // Four hair styles have a part behind the head; for the others hairFront does all the work. Only
  // the ponytail reads time, which is why headStepMoves names it alone for this step.
  switch (look.hair) {
    case Hair::Bob:
      // Larger than the head in both directions (1.14 rx by 1.06 ry), so a rim of hair still shows
      // once the Shape step has painted the head over it.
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
        // A hat colour with zero alpha counts as not set, and the hair ties then fall back to red.
        inkCircle(c, {s * rx * 0.92f, ry * 0.36f}, rx * 0.12f, look.hatColor.a ? look.hatColor : kRed.base);
      }
      break;
    case Hair::Curly:
      for (int i = 0; i < 9; ++i) {
        // Nine curls 22.5 degrees apart run from 0 to 180 degrees, so they ring the upper half of
        // the head and end level with its sides.
        const float a = 0.0f + 22.5f * static_cast<float>(i);
        inkCircle(c, Vec2{0, ry * 0.05f} + polar(a, rx * 0.98f), rx * 0.28f, look.hairColor);
      }
      break;
    default: break;
  }
}

void headShape(Canvas& c, const CharacterLook& look, const Layout& l) {
  // A merged layout gets no separate head, and so no highlight or muzzle either. The other steps
  // still run and place the face by the same rx and ry.
  if (l.merged) return;
  const Color skin = look.skin;
  if (look.kind == Kind::Robot) {
    // Rectangles take a centre and a full size, ellipses a centre and radii. That is why the
    // robot's head doubles rx and ry while the ellipse below passes them as they are.
    inkRect(c, {0, 0}, {2 * l.rx, 2 * l.ry}, l.rx * 0.38f, skin);
    c.fillRoundedRect({-l.rx * 0.55f, l.ry * 0.5f}, {l.rx * 0.5f, l.ry * 0.24f}, 10,
                      fade(kWhite, 0.35f));
    return;
  }
  inkEllipse(c, {0, 0}, {l.rx, l.ry}, skin);
  c.fillEllipse({-l.rx * 0.38f, l.ry * 0.48f}, {l.rx * 0.26f, l.ry * 0.16f}, fade(kWhite, 0.35f));
  if (furry(look.kind)) {
    // The muzzle covers -0.70 ry to -0.06 ry. The nose that mouth() draws at -0.24 ry and the
    // furry mouth spot at -0.42 ry both rely on landing inside it.
    c.fillEllipse({0, -l.ry * 0.38f}, {l.rx * 0.46f, l.ry * 0.32f}, look.belly);
  }
}

// Anchor points in the head's frame, shared by the eyes, mouth, glasses and brows so that they
// line up. Take care with the names: eyeR is a position, while eyeR_ is a length that both eyes
// are scaled by. mouthW is half the width of the open mouth.
struct FaceSpots {
  Vec2 eyeL, eyeR;
  float eyeR_;   // size unit for eyes
  Vec2 mouth;
  float mouthW;
};

// Depends only on the look and the layout, so calling it again gives the same spots. With rx = 100
// and an unmerged head the eyes sit at x = -38 and 38, the eye unit is 13 and mouthW is 30, or 50
// for a frog. The frog's raised eyes are not included; drawHeadStep adds that offset to its own
// copy.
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

// Draws one eye, with u as its size unit. The order of the tests matters: an excited squint wins
// over a blink, and a nearly closed eye wins over the style of the look. Past those two exits,
// open shrinks the height of the eye but not its width.
void eye(Canvas& c, const CharacterLook& look, Vec2 at, float u, const CharacterPose& pose) {
  if (pose.squint && pose.mood == Mood::Excited) {
    strokeArc(c, at + Vec2{0, -u * 0.5f}, u * 1.1f, 25, 155, u * 0.55f, kInk);
    return;
  }
  const float open = 1 - pose.blink;
  // Above a blink of about 0.8 the eye becomes a flat ink line, since an ellipse that thin would
  // be lost inside its own outline. The 0.45 of a sad pose leaves open at 0.55, so those eyes stay
  // drawn in full.
  if (open < 0.2f) {
    fillCapsule(c, at + Vec2{-u, 0}, at + Vec2{u, 0}, u * 0.45f, kInk);
    return;
  }
  switch (look.eyes) {
    case Eyes::Big:
    case Eyes::Cyclops:
    case Eyes::Triple: {
      const float k = look.eyes == Eyes::Cyclops ? 2.0f : (look.eyes == Eyes::Triple ? 0.85f : 1.25f);
      // With u = 13, a Big eye (k = 1.25) that is fully open has radii of about 17 by 20. The iris
      // and pupil are fractions of r, so they flatten along with the eye, and the fixed 5 added
      // for the ink keeps the outline equally thick at any opening.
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
      // The bar marks the edge of the lid, so it must share the lid's height of -0.05 r.y. The lid
      // itself reaches 5 beyond the eye against 4 for the ink, which lets the skin colour cover
      // the upper outline too.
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

// Visor, Cyclops, Triple and Shades are finished inside the switch and return. Patches only gets
// its dark backing there and is completed in the block after it. The remaining styles fall through
// to the two plain eye() calls at the end.
void eyes(Canvas& c, const CharacterLook& look, const Layout& l, const FaceSpots& f,
          const CharacterPose& pose, float time) {
  const float u = f.eyeR_;
  switch (look.eyes) {
    case Eyes::Visor: {
      inkRect(c, {0, f.eyeL.y}, {l.rx * 1.4f, u * 2.6f}, u * 1.2f, hex(0x1A1D3A));
      // The same shift goes to both lights, whether squinting or open, so they glide together
      // while the visor plate stays still. It reaches 0.08 rx to either side.
      const float scan = std::sin(time * 2) * l.rx * 0.08f;
      if (pose.squint && pose.mood == Mood::Excited) {
        strokeArc(c, f.eyeL + Vec2{scan, -u * 0.4f}, u * 0.8f, 20, 160, u * 0.4f, look.iris);
        strokeArc(c, f.eyeR + Vec2{scan, -u * 0.4f}, u * 0.8f, 20, 160, u * 0.4f, look.iris);
      } else {
        // The floor of 0.15 leaves a thin lit slit at a full blink, so the visor never goes dark.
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
      // The third eye is centred above the pair. The pair drops by 0.2 u and this one rises by 1.9
      // u, which leaves 2.1 u between their centres for eyes about 2.1 u tall.
      eye(c, look, {0, f.eyeL.y + u * 1.9f}, u, pose);
      return;
    case Eyes::Shades: {
      for (const Vec2 at : {f.eyeL, f.eyeR}) {
        inkRect(c, at, {u * 2.8f, u * 2.0f}, u * 0.8f, hex(0x1A1A2A));
        c.fillRoundedRect(at + Vec2{-u * 0.5f, u * 0.4f}, {u * 1.0f, u * 0.4f}, u * 0.2f,
                          fade(kWhite, 0.5f));
      }
      // The bridge is cut slightly long so that it joins the lenses without a gap. With rx = 100
      // the eyes are 76 apart and u is 13: the lenses leave 39.6 between them and the bar is 44.8
      // wide, overlapping each by 2.6.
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
        // The blink is floored here as on the visor, so the white never closes completely. Patches
        // eyes therefore have no flat-line stage as in eye().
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

// The beak takes the limb colour, so it matches the legs. When open, the order builds the depth:
// the upper half pointing up, then the dark inside over its base, then the darker lower half over
// the bottom of that inside.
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

// Beaked kinds leave early. Furry kinds get a nose first and then carry on to the same mouth as
// everyone else, which is one of three shapes: open for Excited, a frown for Sad, and a smile for
// the rest.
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
    // Ink first, then the same half ellipse 5 smaller each way, which leaves an outline along the
    // curve. Both share one centre, so the flat upper edge stays without a border. The tongue and
    // teeth have to follow, as they sit on top of the dark fill.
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
  if (pose.mood == Mood::Sad) {
    // A frown: the top of a circle below the mouth.
    const float r = w * 0.8f;
    // The centre lies 1.05 r below the mouth spot, so the top of the arc ends up just under it.
    // With w = 30, r is 24, the centre is 25.2 down and the arc peaks 1.2 below the spot, running
    // from 42 to 138 degrees.
    strokeArc(c, f.mouth + Vec2{0, -r * 1.05f}, r, 90 - 48, 90 + 48, u * 0.42f, kInk);
    return;
  }
  const float radius = pose.mood == Mood::Calm ? w * 0.95f : w * 0.8f;
  const float span = pose.mood == Mood::Calm ? 62.0f : 50.0f;
  // Angles around 270 degrees are the bottom of the circle, so raising the centre by 0.75 of the
  // radius puts the lowest point a quarter of the radius below the mouth spot. For a calm mouth
  // with w = 30 the radius is 28.5 and the smile dips about 7.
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
        // Spikes stand at 40, 65, 90, 115 and 140 degrees, evenly spread about straight up. The
        // corners at a + 70 and a - 70 lean each base with its spike, so the triangles fan
        // outward.
        const float a = 40.0f + 25.0f * static_cast<float>(i);
        const Vec2 base = polar(a, rx * 0.72f) + Vec2{0, ry * 0.12f};
        inkTriangle(c, base + polar(a + 70, rx * 0.26f), base + polar(a - 70, rx * 0.26f),
                    polar(a, rx * 1.28f) + Vec2{0, ry * 0.1f}, col);
      }
      // Painted after the spikes on purpose: it covers their bases and inked lower edges, so they
      // grow out of one mass of hair.
      fillHalfEllipse(c, {0, ry * 0.38f}, {rx * 0.9f, ry * 0.6f}, true, col);
      break;
    case Hair::Tuft: {
      const float sway = 6 * std::sin(time * 3);
      // The root stays at x = 0 and only the far end takes the sway, so the tuft bends instead of
      // sliding. Both circles add the same sway to stay attached.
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
        // Six curls from 45 to 135 degrees form the fringe, inside the ring that hairBehind has
        // already laid around the head.
        const float a = 45.0f + 18.0f * static_cast<float>(i);
        inkCircle(c, polar(a, rx * 0.8f), rx * 0.24f, col);
      }
      break;
    case Hair::Mohawk:
      for (int i = 0; i < 5; ++i) {
        const float a = 60.0f + 15.0f * static_cast<float>(i);
        // The crest is measured with ry alone, so its height doesn't change with the width of the
        // head. Its spikes stand at 60 to 120 degrees, each on a level base with a fixed width of
        // 44.
        const Vec2 base = polar(a, ry * 0.85f);
        inkTriangle(c, base + Vec2{-22, 0}, base + Vec2{22, 0}, polar(a, ry * 1.45f), col);
      }
      break;
  }
}
// The lenses are nearly clear, so the eyes show through when this is painted after them. The
// bridge spans the eye distance less two lens radii: with rx = 100, r is 22.1 and the bridge is 76
// - 44.2 = 31.8 wide.
void glasses(Canvas& c, const FaceSpots& f) {
  const float r = f.eyeR_ * 1.7f;
  for (const Vec2 at : {f.eyeL, f.eyeR}) {
    fillRing(c, at, r, r + 7, kInk);
    c.fillCircle(at, r, fade(kWhite, 0.18f));
    c.fillArc(at, r * 0.6f, r * 0.8f, 110, 160, fade(kWhite, 0.7f));
  }
  c.fillRect({0, f.eyeL.y + r * 0.2f}, {f.eyeR.x - f.eyeL.x - 2 * r, 7}, kInk);
}

}  // namespace

// Brows raised at the middle and a tear under one eye: read at a glance,
// even on looks whose eyes hide behind a visor or shades.
void sadBrowsAndTear(Canvas& c, const CharacterLook& look, const Layout& l, const FaceSpots& f) {
  const float u = f.eyeR_;
  // Expects spots without the frog's offset and adds that half ry itself, which brings the brows
  // and tear level with the raised eyes. Passing in spots that drawHeadStep has already shifted
  // would count it twice.
  const float lift = look.kind == Kind::Frog ? l.ry * 0.5f : 0;
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    const Vec2 at = (side < 0 ? f.eyeL : f.eyeR) + Vec2{0, lift + u * 2.1f};
    // Inner end (towards the nose) higher than the outer end.
    c.strokeLine(at + Vec2{s * u * 1.2f, -u * 0.35f}, at + Vec2{-s * u * 0.9f, u * 0.45f}, u * 0.42f, kInk);
  }
  const Vec2 tear = f.eyeR + Vec2{u * 0.6f, lift - u * 2.0f};
  // The drop is a triangle pointing up with a circle closing its lower end. Both need the same
  // blue to read as one shape.
  c.fillTriangle(tear + Vec2{-u * 0.52f, -u * 0.05f}, tear + Vec2{u * 0.52f, -u * 0.05f}, tear + Vec2{0, u * 1.1f},
                 hex(0x5EC8FF));
  c.fillCircle(tear + Vec2{0, -u * 0.2f}, u * 0.55f, hex(0x5EC8FF));
  c.fillCircle(tear + Vec2{-u * 0.15f, -u * 0.05f}, u * 0.14f, fade(kWhite, 0.8f));
}

// Paints a single layer per call and keeps nothing between calls, so the caller decides the order,
// and later steps cover earlier ones. The frog's offset goes into the local f, used by Shape, Eyes
// and Mouth. Brows and Glasses ask faceSpots again and get the unshifted spots.
void drawHeadStep(Canvas& c, HeadStep step, const CharacterLook& look, const Layout& l,
                  const CharacterPose& pose, Color cheek, float time) {
  FaceSpots f = faceSpots(look, l);
  if (look.kind == Kind::Frog) {
    // Frog eyes sit on bumps above the head line.
    f.eyeL.y += l.ry * 0.5f;
    f.eyeR.y += l.ry * 0.5f;
    f.mouth.y += l.ry * 0.1f;
  }
  switch (step) {
    case HeadStep::Ears: ears(c, look, l, time); return;
    case HeadStep::HairBehind: hairBehind(c, look, l, time); return;
    case HeadStep::Shape:
      headShape(c, look, l);
      // The bumps are drawn here and not in headShape, so a frog with a merged layout, where
      // headShape returns at once, still has something for its eyes to sit on.
      if (look.kind == Kind::Frog)
        for (const Vec2 at : {f.eyeL, f.eyeR}) inkCircle(c, at, l.rx * 0.3f, look.body);
      return;
    case HeadStep::Eyes: eyes(c, look, l, f, pose, time); return;
    case HeadStep::Mouth: mouth(c, look, l, f, pose); return;
    case HeadStep::Brows:
      // The brows and the tear stay where the eyes are on the face, not on
      // a frog's bumps.
      if (pose.mood == Mood::Sad) sadBrowsAndTear(c, look, l, faceSpots(look, l));
      return;
    case HeadStep::Cheeks:
      if (look.eyes != Eyes::Visor && look.eyes != Eyes::Shades) {
        c.fillEllipse({-l.rx * 0.6f, -l.ry * 0.22f}, {l.rx * 0.16f, l.ry * 0.09f}, cheek);
        c.fillEllipse({l.rx * 0.6f, -l.ry * 0.22f}, {l.rx * 0.16f, l.ry * 0.09f}, cheek);
      }
      return;
    case HeadStep::Glasses:
      if (look.glasses) glasses(c, faceSpots(look, l));
      return;
    case HeadStep::HairFront: hairFront(c, look, l, time); return;
    case HeadStep::Hat: drawHat(c, look, l, time); return;
  }
}

// Tells whether a step's own drawing changes as time passes, apart from any movement of the head
// as a whole. It mirrors the painters by hand: when one of them starts to use time, its case here
// must change too, or the answer is wrong.
bool headStepMoves(HeadStep step, const CharacterLook& look, const CharacterPose& pose) {
  switch (step) {
    // A bunny's ear flops, a robot's antenna light blinks, an alien's
    // antennae sway.
    case HeadStep::Ears:
      return look.kind == Kind::Bunny || look.kind == Kind::Alien ||
             (look.kind == Kind::Robot && look.hat == Hat::None);
    case HeadStep::HairBehind: return look.hair == Hair::Ponytail;
    // A blink and a visor's scan. A dancer's squint comes and goes, but
    // looks one of two ways; a slump's heavy lids hold still.
    case HeadStep::Eyes: return (pose.mood == Mood::Calm && pose.blink != 0) || look.eyes == Eyes::Visor;
    case HeadStep::HairFront: return look.hair == Hair::Tuft;
    case HeadStep::Hat: return hatMoves(look.hat);
    // The painters behind these steps are given no time. The mouth and brows do follow the mood,
    // but a change of mood is not counted as movement here.
    case HeadStep::Shape:
    case HeadStep::Mouth:
    case HeadStep::Brows:
    case HeadStep::Cheeks:
    case HeadStep::Glasses: return false;
  }
  // Reached only by a value outside the listed steps, which is then reported as moving.
  return true;
}

}  // namespace content::art
