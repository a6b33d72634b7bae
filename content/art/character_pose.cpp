#include "content/art/character_pose.h"

#include <cmath>

namespace content::art {

namespace {

// Dance steps per unit of animator time. The animator's clock already runs at
// the zone's speed (2 to 6), so a better stop dances faster.
constexpr float kDanceBeats = 0.85f;
constexpr float kBreathsPerSecond = 0.32f;
constexpr float kBlinkEvery = 3.3f;

CharacterPose dance(float time, float amplitude) {
  CharacterPose p;
  const float a = amplitude <= 0 ? 1 : amplitude;
  const float phase = time * 2 * kPi * kDanceBeats;
  const float s = std::sin(phase);
  const float hop = std::fabs(s);
  p.mood = Mood::Excited;
  p.bob = 30 * a * hop;
  // Squashed on landing, stretched at the top of each hop.
  const float stretch = 0.07f * a * std::cos(2 * phase);
  p.squash = {1 + stretch * 0.8f, 1 - stretch};
  p.lean = 5 * a * s;
  p.headTilt = 8 * a * std::sin(phase + 0.6f);
  p.armLeft = 135 + 35 * a * s;
  p.armRight = 135 - 35 * a * s;
  p.liftLeft = 36 * a * std::fmax(0.0f, s);
  p.liftRight = 36 * a * std::fmax(0.0f, -s);
  p.squint = std::fmod(time * kDanceBeats, 2.0f) < 1.0f;
  p.glow = 0.6f + 0.4f * hop;
  return p;
}

// The breath and the nod are shown in steps: a 24th of the breath's swing
// moves the top of the head about a third of a pixel of the game's window
// (its swing is about 7 px), and a 16th of the nod's tilt the head's edge
// as much. Smooth breathing moves it up to a quarter of a pixel a frame, so
// the steps look the same, and the frames between them draw nothing new.
constexpr float kBreathSteps = 24;
constexpr float kNodSteps = 16;

CharacterPose breathe(float time, float amplitude) {
  CharacterPose p;
  const float a = amplitude <= 0 ? 1 : amplitude;
  const float b = stepped(std::sin(time * 2 * kPi * kBreathsPerSecond), kBreathSteps);
  p.mood = Mood::Calm;
  p.bob = 2 * a * b;
  p.squash = {1 - 0.008f * a * b, 1 + 0.018f * a * b};
  p.headTilt = 2.5f * a * stepped(std::sin(time * 2 * kPi * kBreathsPerSecond * 0.5f), kNodSteps);
  p.armLeft = 20 + 4 * a * b;
  p.armRight = 20 + 4 * a * b;
  const float k = fract(time / kBlinkEvery);
  // A quick close and open near the end of every cycle.
  if (k > 0.94f) p.blink = std::sin((k - 0.94f) / 0.06f * kPi);
  p.glow = 0.25f;
  return p;
}

// Shoulders down, head hung, a slow sigh: the stop missed every zone.
CharacterPose slump(float time) {
  CharacterPose p;
  const float sigh = std::sin(time * 2 * kPi * 0.45f);
  p.mood = Mood::Sad;
  p.bob = -10 + 2 * sigh;
  p.squash = {1.03f, 0.95f + 0.01f * sigh};
  p.headTilt = -7;
  p.armLeft = 6;
  p.armRight = 6;
  p.blink = 0.45f;  // heavy lids
  p.glow = 0;
  return p;
}

}  // namespace

CharacterPose poseFor(const eng::PictureContext& ctx) {
  if (!ctx.animated) return {};
  const float time = static_cast<float>(ctx.animTime);
  if (ctx.motion == "run") return dance(time, ctx.animAmplitude);
  if (ctx.motion == "sad") return slump(time);
  return breathe(time, ctx.animAmplitude);
}

}  // namespace content::art
