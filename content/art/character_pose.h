#pragma once
// How a character stands at one moment, worked out from its animator state:
// a dance while a progress run plays ("run"), calm breathing with blinks in
// its idle face ("face"), a slump after a failed stop ("sad"), and a still
// pose without an animator.
#include "content/art/paint_kit.h"
#include "engine/render/picture.h"

namespace content::art {

enum class Mood { Still, Calm, Excited, Sad };

struct CharacterPose {
  float bob = 0;             // lift of the whole body, design units
  Vec2 squash{1, 1};         // scale about the feet
  float lean = 0;            // degrees, whole body about the feet
  float headTilt = 0;        // degrees
  float armLeft = 24;        // degrees out from hanging straight down
  float armRight = 24;
  float liftLeft = 0;        // foot lift, design units
  float liftRight = 0;
  float blink = 0;           // 0 open, 1 shut
  bool squint = false;       // happy ^ ^ eyes
  Mood mood = Mood::Still;
  float glow = 0;            // strength of the accent light, 0 to 1
};

CharacterPose poseFor(const eng::PictureContext& ctx);

}  // namespace content::art
