// The thirty level characters ("character/1" ... "character/30"). One rig
// draws them all from their looks (character_looks.cpp), posed from the
// animator state (character_pose.cpp); every part is outlined in the UI's
// ink so they sit in the same world as the buttons.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "content/art/character_rig.h"
#include "content/art/picture_registry.h"

namespace content::art {

namespace {

constexpr Color kBlush = hex(0xFF6F8E, 120);

bool hasAccent(const eng::PictureContext& ctx) {
  const Color a = ctx.animColor;
  // The default accent is plain opaque white: treat it as "none".
  return a.a > 0 && !(a.r == 255 && a.g == 255 && a.b == 255);
}

// The body's frame: leaning and squashed about the feet, lifted by the bob.
void bodyFrame(Canvas& c, const CharacterPose& pose) {
  c.translate({0, kGround});
  c.rotate(pose.lean);
  c.scale(pose.squash);
  c.translate({0, -kGround + pose.bob});
}

// The head's frame inside the body's, for a character without an animator
// (upright and unsquashed, where the order of its maps makes no difference).
void headFrame(Canvas& c, const Layout& l, const CharacterPose& pose) {
  c.translate(l.head);
  c.rotate(l.merged ? pose.headTilt * 0.4f : pose.headTilt);
}

// An animated character is a handful of kept images, each shown through
// its part's map in the pose, and only what really changes shape from one
// frame to the next is painted:
//   - the body and what is worn on it, shown leaning with the body,
//     squashed and lifted;
//   - each arm, turned about its shoulder; each leg, moved up by its lift;
//   - the head, turned by its nod in the body's lean and squashed in its
//     own frame (a few hundredths: the difference from squashing it in the
//     body's frame is not to be seen, and a kept image can show only this);
//   - painted: a blink, a visor's scan, and parts that follow the clock
//     (a scarf's flap, a tail, a bunny's ear, a propeller).
// Without the kept images (a renderer that cannot keep them) the same maps
// paint the parts shape by shape, so both look the same.
class PosedCharacter {
 public:
  PosedCharacter(Canvas& c, const CharacterLook& look, std::size_t lookIndex, const Layout& l,
                 const CharacterPose& pose, Color cheek, float time)
      : c_(c), look_(look), lookIndex_(lookIndex), l_(l), pose_(pose), cheek_(cheek), time_(time) {}

  void paint() {
    body();
    head();
  }

 private:
  // Moves the canvas to where a point of the body's own units lands,
  // turned with the body's lean and by `turn` more.
  void toBody(Vec2 p, float turn = 0) {
    c_.translate({0, kGround});
    c_.rotate(pose_.lean + turn);
    c_.translate(rotated({pose_.squash.x * p.x, pose_.squash.y * (p.y - kGround + pose_.bob)}, -turn));
  }

  // Shows `draw` (in the part's own units, its origin where toBody put the
  // canvas) as one kept image squashed with the body.
  void kept(std::string_view key, const std::function<void(Canvas&)>& draw) { kept(key, pose_.squash, draw); }
  void kept(std::string_view key, Vec2 squash, const std::function<void(Canvas&)>& draw) {
    fittedScalingLayer(c_, key, squash, draw);
  }

  // A key naming the look, the part and what else its drawing depends on.
  std::string_view key(const char* part, int a, int b = 0, int c = 0, Color colour = {}) {
    const int n = std::snprintf(key_.data(), key_.size(), "character/%zu/%s/%d/%d/%d/%02x%02x%02x%02x",
                                lookIndex_ + 1, part, a, b, c, colour.r, colour.g, colour.b, colour.a);
    return {key_.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(key_.size()) - 1))};
  }

  void body() {
    int from = 0;
    const auto keepRun = [&](int to) {
      if (to <= from) return;
      SavedState saved(c_);
      toBody({0, 0});
      const int first = from;
      kept(key("body", first, to), [&](Canvas& k) {
        for (int step = first; step < to; ++step) drawBodyStep(k, BodyStep(step), look_, l_, pose_, time_);
      });
    };
    for (int step = 0; step < kBodySteps; ++step) {
      const auto s = BodyStep(step);
      const bool limbs = s == BodyStep::Arms || (s == BodyStep::Legs && bodyStepMoves(s, look_, pose_));
      if (!limbs && !bodyStepMoves(s, look_, pose_)) continue;
      keepRun(step);
      from = step + 1;
      if (s == BodyStep::Arms) {
        arms();
      } else if (s == BodyStep::Legs) {
        legs();
      } else {
        SavedState saved(c_);
        bodyFrame(c_, pose_);
        drawBodyStep(c_, s, look_, l_, pose_, time_);
      }
    }
    keepRun(kBodySteps);
  }

  void legs() {
    for (const int side : {-1, 1}) {
      SavedState saved(c_);
      toBody({0, legLift(pose_, side)});
      kept(key("leg", side), [&](Canvas& k) { drawLeg(k, look_, l_, side); });
    }
  }

  // An arm is long and thin: it is turned to where the body's squash puts
  // its length, stretched along it as much as the squash stretches it
  // there, and across it by what keeps its area. Squashed in its own
  // frame instead, a raised arm would grow shorter as the body grows
  // wider, and its hand land well off the painted one.
  void arms() {
    for (const int side : {-1, 1}) {
      const float turn = armTurn(pose_, side) * kPi / 180;
      const Vec2 along{pose_.squash.x * std::sin(turn), -pose_.squash.y * std::cos(turn)};
      const float length = std::hypot(along.x, along.y);
      const float turned = std::atan2(along.x, -along.y) * 180 / kPi;
      SavedState saved(c_);
      toBody(shoulderOf(l_, side), turned);
      const bool raised = armRaised(pose_, side);
      kept(key("arm", side, raised), {pose_.squash.x * pose_.squash.y / length, length},
           [&](Canvas& k) { drawArm(k, look_, l_, side, raised); });
    }
  }

  void toHead() { toBody(l_.head, l_.merged ? pose_.headTilt * 0.4f : pose_.headTilt); }

  void head() {
    // What a still head step shows besides the look: the mood (a dancer's
    // open mouth, a slump's brows), whether a dancer squints, and the
    // cheeks' colour (a dancer's follow the accent).
    const int state = static_cast<int>(pose_.mood) * 2 + (pose_.squint ? 1 : 0);
    int from = 0;
    const auto keepRun = [&](int to) {
      if (to <= from) return;
      SavedState saved(c_);
      toHead();
      const int first = from;
      kept(key("head", first, to, state, cheek_), [&](Canvas& k) {
        for (int step = first; step < to; ++step) drawHeadStep(k, HeadStep(step), look_, l_, pose_, cheek_, time_);
      });
    };
    for (int step = 0; step < kHeadSteps; ++step) {
      if (!headStepMoves(HeadStep(step), look_, pose_)) continue;
      keepRun(step);
      from = step + 1;
      SavedState saved(c_);
      toHead();
      c_.scale(pose_.squash);
      drawHeadStep(c_, HeadStep(step), look_, l_, pose_, cheek_, time_);
    }
    keepRun(kHeadSteps);
  }

  Canvas& c_;
  const CharacterLook& look_;
  std::size_t lookIndex_;
  const Layout& l_;
  const CharacterPose& pose_;
  Color cheek_;
  float time_;
  std::array<char, 64> key_{};
};

// A glowing ring of the accent colour on the floor while the character
// dances; pale, so it stays bright on any ground. It brightens and dims
// with each hop as a whole: a pale disc, and the two rings (which do not
// overlap, so fading them as one sheet fades each as painting would).
void floorLight(Canvas& c, Color accent, float glow) {
  SavedState floor(c);
  c.translate({0, kGround + 4});
  c.scale({1, 0.22f});
  c.setOpacity(glow);
  c.cachedScalingLayer("character/floor-disc", {404, 404}, {1, 1},
                       [](Canvas& k) { k.fillCircle({0, 0}, 200, fade(kWhite, 0.22f)); });
  std::array<char, 48> key{};
  std::snprintf(key.data(), key.size(), "character/floor-rings/%02x%02x%02x%02x", accent.r, accent.g, accent.b,
                accent.a);
  c.cachedScalingLayer(key.data(), {452, 452}, {1, 1}, [&](Canvas& k) {
    fillRing(k, {0, 0}, 196, 222, fade(lighter(accent, 0.35f), 0.85f));
    fillRing(k, {0, 0}, 150, 162, fade(lighter(accent, 0.6f), 0.6f));
  });
}

// The shadow on the floor shrinks and pales as the character leaves it.
void shadow(Canvas& c, float air) {
  SavedState saved(c);
  c.translate({0, kGround + 4});
  c.setOpacity(1 - 0.4f * air);
  const float shrink = 1 - 0.3f * air;
  c.cachedScalingLayer("character/shadow", {328, 64}, {shrink, shrink},
                       [](Canvas& k) { k.fillEllipse({0, 0}, {160, 28}, hex(0x000000, 60)); });
}

void paintCharacter(Canvas& c, const eng::PictureContext& ctx, const CharacterLook& look, std::size_t lookIndex) {
  const DesignBox box(c, ctx.size, kCharacterDesign, true);
  if (!box.visible()) return;
  const CharacterPose pose = poseFor(ctx);
  const Layout l = layoutOf(look);
  // Details that move on their own (lights, ribbons) follow the animator's
  // clock while it plays and hold still otherwise.
  const float time = ctx.animated ? static_cast<float>(ctx.animTime) : 0.0f;

  const float air = clamp01(pose.bob / 60);
  const bool lit = pose.mood == Mood::Excited && hasAccent(ctx);
  if (lit) floorLight(c, ctx.animColor, pose.glow);
  shadow(c, air);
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

  const Color cheek = lit ? fade(ctx.animColor, 0.55f) : kBlush;
  if (pose.mood != Mood::Still) {
    PosedCharacter(c, look, lookIndex, l, pose, cheek, time).paint();
    return;
  }
  SavedState body(c);
  bodyFrame(c, pose);
  for (int step = 0; step < kBodySteps; ++step) drawBodyStep(c, BodyStep(step), look, l, pose, time);
  SavedState face(c);
  headFrame(c, l, pose);
  for (int step = 0; step < kHeadSteps; ++step) drawHeadStep(c, HeadStep(step), look, l, pose, cheek, time);
}

}  // namespace

void registerCharacters(eng::PictureLibrary& library) {
  const auto& looks = characterLooks();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const CharacterLook* look = &looks[i];
    addPicture(library, "character/" + std::to_string(i + 1),
               [look, i](Canvas& c, const eng::PictureContext& ctx) { paintCharacter(c, ctx, *look, i); });
  }
}

}  // namespace content::art
