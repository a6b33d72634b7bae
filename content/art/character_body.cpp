// The body of a character: legs, torso, what is worn on it, arms, and the
// cape and tail behind.
#include <algorithm>
#include <iterator>
#include <array>
#include <cmath>

#include "content/art/character_rig.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

// The top edge stays fixed at the shoulders while the hem's corners move by the full sway and its
// middle by half of it, so the cloth seems to swing from the neck. The middle hangs 16 lower than
// the corners, which rounds the hem.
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

// The base lies inside the torso's half width (0.38 against 0.5 of it), so the root stays attached
// to the body. wag moves the far ends of a cat's two segments and leaves the base still; the
// bunny's and the bear's round tails ignore it, and other kinds get no tail.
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

}  // namespace

// side is -1 or 1 and mirrors the x values. A merged layout has no separate leg, so a foot in the
// limb colour is drawn and the function returns before the hip, ankle and shoe.
void drawLeg(Canvas& c, const CharacterLook& look, const Layout& l, int side) {
  const float s = static_cast<float>(side);
  if (l.merged) {
    const Vec2 foot{s * l.hipX, kGround + 20};
    inkEllipse(c, foot + Vec2{s * 10, 0}, {50, 24}, look.limbs);
    c.fillEllipse(foot + Vec2{s * 6, 8}, {30, 9}, fade(lighter(look.limbs, 0.4f), 0.7f));
    return;
  }
  const Vec2 hip{s * l.hipX, l.hipY + 10};
  const Vec2 ankle{s * (l.hipX + 8), kGround + 34};
  inkCapsule(c, hip, ankle, 48, look.limbs);
  if (look.kind == Kind::Robot) {
    c.fillRect((hip + ankle) * 0.5f, {50, 10}, darker(look.limbs, 0.25f));
  }
  // The ankle is at kGround + 34, so the shoe's centre comes to kGround + 22, close to the merged
  // foot's kGround + 20. Both kinds of character therefore stand at about the same level.
  const Vec2 shoe = ankle + Vec2{s * 10, -12};
  inkEllipse(c, shoe, {46, 26}, look.shoes);
  c.fillEllipse(shoe + Vec2{0, -14}, {44, 10}, fade(darker(look.shoes, 0.25f), 0.8f));
  c.fillEllipse(shoe + Vec2{-s * 10, 10}, {18, 7}, fade(kWhite, 0.55f));
}

namespace {

void torso(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const Vec2 t = l.torso;
  const Vec2 size = l.torsoSize;
  const float r = l.torsoR;
  switch (look.kind) {
    case Kind::Kid: {
      // Trousers show below the shirt's rounded hem.
      inkRect(c, t, size, r, look.limbs);
      // The shirt takes the upper 74% of the torso. Moving its centre up by half the height left
      // over lines up the top edges: with a height of 200 it is 148 tall, is raised by 26 and ends
      // 52 above the torso's bottom.
      const Vec2 shirt{size.x, size.y * 0.74f};
      c.fillRoundedRect(t + Vec2{0, (size.y - shirt.y) / 2}, shirt, r, look.body);
      c.fillRoundedRect(t + Vec2{0, size.y / 2 - shirt.y + 8}, {size.x - 30, 10}, 5,
                        fade(darker(look.body, 0.3f), 0.6f));
      c.fillEllipse(t + Vec2{0, size.y / 2 - 4}, {size.x * 0.2f, 16}, darker(look.body, 0.25f));
      // The trouser seam runs from 1% to 25% of the height above the bottom edge, so it stops just
      // short of the shirt's hem at 26%.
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
        // Steps of 2.1 radians are about a third of a cycle, so the three lights brighten one
        // after another. on runs from 0 to 1, which keeps the opacity between 0.45 and 1, so a
        // light dims but does not go out.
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
      // The penguin is tested before the merged layout, so a penguin gets its large belly patch
      // whatever its layout. For other merged bodies the patch sits lower, at 22% below the centre
      // instead of 8%.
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

// Where the extras go: the neck line, the extra's colour, and the look,
// layout and time for the rest.
struct ExtraPlace {
  // Held by reference: extraFront builds the struct for a single painter call, so a painter must
  // not keep it.
  const CharacterLook& look;
  const Layout& layout;
  float neck;
  Color color;
  float time;
};

// No extra, or one drawn behind the body (the cape).
void nothing(Canvas&, const ExtraPlace&) {}

void scarf(Canvas& c, const ExtraPlace& p) {
  const float w = p.layout.merged ? p.layout.torsoSize.x * 0.78f : p.layout.torsoSize.x * 0.8f;
  inkCapsule(c, {-w / 2 + 20, p.neck}, {w / 2 - 20, p.neck}, 40, p.color);
  // The hanging end shifts sideways by 0.3 of this, at most 1.8 units. The stripes below add the
  // same shift, or they would slide off the cloth.
  const float flap = 6 * std::sin(p.time * 3);
  inkRect(c, {w * 0.22f + flap * 0.3f, p.neck - 62}, {40, 96}, 12, p.color);
  for (int i = 0; i < 2; ++i) {
    c.fillRect({w * 0.22f + flap * 0.3f, p.neck - 40 - 36 * static_cast<float>(i)}, {40, 10},
               fade(lighter(p.color, 0.5f), 0.8f));
  }
  c.fillRect({0, p.neck - 4}, {w - 40, 8}, fade(darker(p.color, 0.3f), 0.5f));
}

void bowtie(Canvas& c, const ExtraPlace& p) {
  const Vec2 at{0, p.neck - 10};
  inkTriangle(c, at, at + Vec2{-48, 26}, at + Vec2{-48, -26}, p.color);
  inkTriangle(c, at, at + Vec2{48, 26}, at + Vec2{48, -26}, p.color);
  inkCircle(c, at, 13, darker(p.color, 0.15f));
}

void necklace(Canvas& c, const ExtraPlace& p) {
  const Vec2 centre{0, p.neck + 20};
  for (int i = 0; i < 9; ++i) {
    // Nine beads span 215 to 325 degrees, evenly to both sides of 270, straight down. The middle
    // one hangs 70 below the centre, and the star pendant at 88 follows just under it.
    const float a = 215.0f + 13.75f * static_cast<float>(i);
    const Vec2 bead = centre + polar(a, 70);
    c.fillCircle(bead, 11, kInk);
    c.fillCircle(bead, 8, p.color);
    c.fillCircle(bead + Vec2{-2, 3}, 3, fade(kWhite, 0.8f));
  }
  fillStar(c, centre + Vec2{0, -88}, 26, 12, 5, 0, kInk);
  fillStar(c, centre + Vec2{0, -88}, 19, 9, 5, 0, kGold);
}

void belt(Canvas& c, const ExtraPlace& p) {
  const float y = p.layout.torso.y - p.layout.torsoSize.y * (p.layout.merged ? 0.12f : 0.24f);
  const float w = p.layout.torsoSize.x - (p.layout.merged ? 30.0f : 6.0f);
  c.fillRect({0, y}, {w, 28}, kInk);
  c.fillRect({0, y}, {w, 18}, p.color);
  inkRect(c, {0, y}, {40, 28}, 6, kGold);
  c.fillRoundedRect({0, y}, {18, 12}, 3, kGoldDark);
}

void star(Canvas& c, const ExtraPlace& p) {
  const Vec2 at{-p.layout.torsoSize.x * 0.22f, p.layout.torso.y + p.layout.torsoSize.y * 0.16f};
  fillStar(c, at, 34, 16, 5, 0, kInk);
  fillStar(c, at, 25, 12, 5, 0, p.color);
}

void overalls(Canvas& c, const ExtraPlace& p) {
  const Vec2 bib{0, p.layout.torso.y - p.layout.torsoSize.y * 0.05f};
  inkRect(c, bib, {p.layout.torsoSize.x * 0.5f, p.layout.torsoSize.y * 0.5f}, 14, p.color);
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    // The strap starts 5% of the torso height below the bib's top edge, so the two overlap without
    // a gap, and it ends just under the top of the torso.
    inkCapsule(c, {s * p.layout.torsoSize.x * 0.22f, bib.y + p.layout.torsoSize.y * 0.2f},
               {s * p.layout.torsoSize.x * 0.3f, p.layout.torso.y + p.layout.torsoSize.y * 0.46f}, 18, p.color);
    inkCircle(c, {s * p.layout.torsoSize.x * 0.16f, bib.y + p.layout.torsoSize.y * 0.15f}, 8, kGold);
  }
  c.fillRoundedRect(bib + Vec2{0, -10}, {p.layout.torsoSize.x * 0.2f, 30}, 6,
                    fade(darker(p.color, 0.25f), 0.8f));
}

using ExtraPainter = void (*)(Canvas&, const ExtraPlace&);
// In the order of Extra.
constexpr std::array<ExtraPainter, static_cast<std::size_t>(Extra::Overalls) + 1> kExtras{
    nothing,
    scarf,
    bowtie,
    necklace,
    nothing,
    belt,
    star,
    overalls,
};
// The array's length comes from Extra::Overalls, so a forgotten row leaves a null pointer and
// stops the build here. Rows in the wrong order pass unnoticed, and an extra added after Overalls
// does not lengthen the table: extraFront would draw nothing for it.
static_assert(std::none_of(std::begin(kExtras), std::end(kExtras), [](ExtraPainter e) { return e == nullptr; }),
              "every extra has a painter");

void extraFront(Canvas& c, const CharacterLook& look, const Layout& l, float time) {
  const auto index = static_cast<std::size_t>(look.extra);
  if (index >= kExtras.size()) return;
  // A merged body has no neck of its own, so the line is taken from near the bottom of the head;
  // otherwise it lies 6 below the torso's top edge.
  const float neck = l.merged ? l.head.y - l.ry * 0.95f : l.torso.y + l.torsoSize.y / 2 - 6;
  kExtras[index](c, ExtraPlace{look, l, neck, look.extraColor, time});
}

}  // namespace

// Draws the arm hanging down from a shoulder at the origin; drawBodyStep moves and turns the
// canvas first. side mirrors the bend, and raised chooses its direction.
void drawArm(Canvas& c, const CharacterLook& look, const Layout& l, int side, bool raised) {
  const float s = static_cast<float>(side);
  // Raised arms wave a little outwards at the elbow; hanging ones bend in.
  const float bend = (raised ? 20.0f : -12.0f) * kPi / 180;
  const Vec2 dir2{s * std::sin(bend), -std::cos(bend)};
  const Vec2 elbow{0, -l.armLen * 0.52f};
  const Vec2 hand = elbow + dir2 * (l.armLen * 0.5f);
  const Color sleeve = look.kind == Kind::Robot ? look.limbs : look.body;
  const Color skin = look.kind == Kind::Kid ? look.skin
                     : look.kind == Kind::Robot ? darker(look.limbs, 0.15f)
                                                : look.body;
  const Vec2 shoulder{0, 0};
  // All the ink goes down before any colour, so no outline cuts across the elbow or the wrist. The
  // upper arm is then painted over the forearm, which gives a kid's sleeve a clean end above bare
  // skin.
  fillCapsule(c, shoulder, elbow, l.armW + 2 * kOutline, kInk);
  fillCapsule(c, elbow, hand, l.armW * 0.9f + 2 * kOutline, kInk);
  c.fillCircle(hand, l.armW * 0.56f + kOutline, kInk);
  fillCapsule(c, elbow, hand, l.armW * 0.9f, look.kind == Kind::Kid ? look.skin : sleeve);
  fillCapsule(c, shoulder, elbow, l.armW, sleeve);
  c.fillCircle(hand, l.armW * 0.56f, skin);
  c.fillCircle(hand + Vec2{-s * 4, 6}, l.armW * 0.22f, fade(kWhite, 0.3f));
}

bool armRaised(float degrees) { return degrees > 90; }

Vec2 shoulderOf(const Layout& l, int side) { return {static_cast<float>(side) * l.shoulderX, l.shoulderY}; }

// The left angle is negated so that equal values in the pose turn the arms as mirror images: 120
// on both sides gives -120 and 120.
float armTurn(const CharacterPose& pose, int side) { return side < 0 ? -pose.armLeft : pose.armRight; }

// Reads the pose's own angles and not armTurn, whose negated left value would fail the test for a
// raised left arm.
bool armRaised(const CharacterPose& pose, int side) { return armRaised(side < 0 ? pose.armLeft : pose.armRight); }

float legLift(const CharacterPose& pose, int side) { return side < 0 ? pose.liftLeft : pose.liftRight; }

// Draws one layer per call and leaves the stacking order to the caller. What a step takes from
// pose or time has to agree with bodyStepMoves.
void drawBodyStep(Canvas& c, BodyStep step, const CharacterLook& look, const Layout& l,
                  const CharacterPose& pose, float time) {
  switch (step) {
    case BodyStep::Behind:
      if (look.extra == Extra::Cape) cape(c, look, l, pose.lean * 3);
      tail(c, look, l, pose.lean * 4);
      return;
    case BodyStep::Legs:
      for (const int side : {-1, 1}) {
        // Restores the canvas after each leg; without it the second leg would be lifted by the
        // first one's amount as well.
        SavedState leg(c);
        c.translate({0, legLift(pose, side)});
        drawLeg(c, look, l, side);
      }
      return;
    case BodyStep::Torso: torso(c, look, l, time); return;
    case BodyStep::Extra: extraFront(c, look, l, time); return;
    case BodyStep::Arms:
      // Each arm turns about its shoulder as one piece.
      for (const int side : {-1, 1}) {
        SavedState arm(c);
        // The move has to come before the turn, so that the arm rotates about its shoulder and not
        // about the character's origin.
        c.translate(shoulderOf(l, side));
        c.rotate(armTurn(pose, side));
        drawArm(c, look, l, side, armRaised(pose, side));
      }
      return;
  }
}

// Tells whether a step's drawing can change from one moment to the next. It may say yes too often,
// as with a lean on a character without cape or tail, but a wrong no would hide a movement.
bool bodyStepMoves(BodyStep step, const CharacterLook& look, const CharacterPose& pose) {
  switch (step) {
    // The cape and the tail sway with the lean.
    case BodyStep::Behind: return pose.lean != 0;
    case BodyStep::Legs: return pose.liftLeft != 0 || pose.liftRight != 0;
    // A robot's panel lights blink.
    case BodyStep::Torso: return look.kind == Kind::Robot;
    // A scarf's ends flap.
    case BodyStep::Extra: return look.extra == Extra::Scarf;
    // Goes by the mood and not by the angles, so in any mood but Still the arms count as moving
    // even while they rest.
    case BodyStep::Arms: return pose.mood != Mood::Still;
  }
  // Reached for a value outside the cases above; treating it as moving is the cautious answer.
  return true;
}

}  // namespace content::art
