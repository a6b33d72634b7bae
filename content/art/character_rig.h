#pragma once
// The shared skeleton of the level characters: the design box, the outlined
// primitives every part is drawn with, where the parts of a look go, and the
// painters of the body, the head and the headwear.
#include "content/art/character_looks.h"
#include "content/art/character_pose.h"
#include "content/art/palette.h"

namespace content::art {

// The design box is 500 x 700; the feet stand on kGround near its bottom.
inline constexpr Vec2 kCharacterDesign{500, 700};
inline constexpr float kGround = -335;
// Every part is outlined in the UI's ink by this much.
inline constexpr float kOutline = 7;

void inkCircle(Canvas& c, Vec2 at, float r, Color fill);
void inkEllipse(Canvas& c, Vec2 at, Vec2 radii, Color fill);
void inkRotatedEllipse(Canvas& c, Vec2 at, Vec2 radii, float degrees, Color fill);
void inkRect(Canvas& c, Vec2 at, Vec2 size, float r, Color fill);
void inkCapsule(Canvas& c, Vec2 a, Vec2 b, float width, Color fill);
void inkTriangle(Canvas& c, Vec2 a, Vec2 b, Vec2 d, Color fill);

// Blobs, penguins, chicks and frogs are one round body with the face on it.
bool mergedBody(Kind kind);
bool furry(Kind kind);

// Where the parts of one look go, in design units.
struct Layout {
  bool merged = false;
  Vec2 torso;  // centre
  Vec2 torsoSize;
  float torsoR = 0;
  float hipX = 0, hipY = 0;
  float shoulderX = 0, shoulderY = 0;
  float armLen = 0, armW = 0;
  Vec2 head;             // centre of the face frame
  float rx = 0, ry = 0;  // head radii (the face area on a merged body)
};

Layout layoutOf(const CharacterLook& look);
// Height of the top of the head above the face frame's centre.
float headTop(const Layout& l);

// The body and the head are painted in steps, back to front. A run of
// steps that holds still in a pose can be kept as one image; a step that
// moves is painted every frame.
enum class BodyStep { Behind, Legs, Torso, Extra, Arms };
inline constexpr int kBodySteps = 5;
// Behind: the cape and the tail; then the legs, the body, what is worn on
// it, and the arms.
void drawBodyStep(Canvas& c, BodyStep step, const CharacterLook& look, const Layout& l,
                  const CharacterPose& pose, float time);
// Whether the step may look different from one frame to the next in this
// pose: it follows the clock or a part of the pose that keeps changing.
bool bodyStepMoves(BodyStep step, const CharacterLook& look, const CharacterPose& pose);

// The limbs, each in its own frame, so that a limb that moves can be shown
// as one kept image turned or moved as a whole. An arm hangs straight down
// from its shoulder at the origin, bent at the elbow (outwards when raised);
// `side` is -1 for the left one, 1 for the right.
void drawArm(Canvas& c, const CharacterLook& look, const Layout& l, int side, bool raised);
Vec2 shoulderOf(const Layout& l, int side);
// How far the pose turns an arm about its shoulder (degrees, counter-clockwise).
float armTurn(const CharacterPose& pose, int side);
bool armRaised(float degreesOut);
bool armRaised(const CharacterPose& pose, int side);
// A leg (a merged body's foot) standing; a lifted one is the same leg moved
// up by the lift, its top hidden in the body.
void drawLeg(Canvas& c, const CharacterLook& look, const Layout& l, int side);
float legLift(const CharacterPose& pose, int side);

// The head in its own frame (origin at Layout::head), headwear included.
enum class HeadStep { Ears, HairBehind, Shape, Eyes, Mouth, Brows, Cheeks, Glasses, HairFront, Hat };
inline constexpr int kHeadSteps = 10;
void drawHeadStep(Canvas& c, HeadStep step, const CharacterLook& look, const Layout& l,
                  const CharacterPose& pose, Color cheek, float time);
bool headStepMoves(HeadStep step, const CharacterLook& look, const CharacterPose& pose);
void drawHat(Canvas& c, const CharacterLook& look, const Layout& l, float time);
// Whether the hat has a part that follows the clock.
bool hatMoves(Hat hat);

}  // namespace content::art
