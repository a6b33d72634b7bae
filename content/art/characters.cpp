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

// The head's frame inside the body's.
void headFrame(Canvas& c, const Layout& l, const CharacterPose& pose) {
  c.translate(l.head);
  c.rotate(l.merged ? pose.headTilt * 0.4f : pose.headTilt);
}

// A run of steps [from, to) that holds still, kept as one image sized to
// what it holds and shown squashed like the body, about the point `origin`
// moves the canvas to (turned as the run is).
template <class Step, class Draw>
void keptRun(Canvas& c, std::string_view key, const CharacterPose& pose, int from, int to, Draw draw,
             const std::function<void()>& origin) {
  SavedState saved(c);
  origin();
  fittedScalingLayer(c, key, pose.squash, [&](Canvas& k) {
    for (int step = from; step < to; ++step) draw(k, Step(step));
  });
}

// Paints steps [0, count): each run of still ones through keptRun, each
// step that moves as it is, in `frame`.
template <class Step, class Draw, class Moves>
void paintSteps(Canvas& c, const char* part, std::size_t lookIndex, const CharacterPose& pose, int count,
                Draw draw, Moves moves, const std::function<void(Canvas&)>& frame,
                const std::function<void()>& origin) {
  std::array<char, 64> key{};
  int from = 0;
  for (int step = 0; step <= count; ++step) {
    if (step < count && !moves(Step(step))) continue;
    if (step > from) {
      const int n = std::snprintf(key.data(), key.size(), "character/%zu/%s/%d-%d/%d", lookIndex + 1, part, from,
                                  step, static_cast<int>(pose.mood));
      keptRun<Step>(c, std::string_view(key.data(), static_cast<std::size_t>(std::max(n, 0))), pose, from, step,
                    draw, origin);
    }
    if (step < count) {
      SavedState saved(c);
      frame(c);
      draw(c, Step(step));
    }
    from = step + 1;
  }
}

// While it is animated, the parts of the body that hold still (the body
// itself and what is worn on it; the cape, the tail and the legs too while
// they rest) are kept as images shown leaning, squashed and lifted with
// the body, and only the arms, the moving legs and the parts that follow
// the clock are painted each frame.
//
// While it breathes the head is kept so too, shown squashed in its own
// tilted frame rather than tilted inside the squashed body: with a nod of
// a few degrees and a squash of a few hundredths the two differ by less
// than a tenth of a pixel. A dance or a slump squashes and tilts too much
// for that, so there the head is painted.
void paintFromKeptImages(Canvas& c, const CharacterLook& look, std::size_t lookIndex, const Layout& l,
                         const CharacterPose& pose, Color cheek, float time) {
  // Moves the canvas to where a point of the body's own units lands,
  // turned with the body's lean.
  const auto toBody = [&](Vec2 p) {
    c.translate({0, kGround});
    c.rotate(pose.lean);
    c.translate({pose.squash.x * p.x, pose.squash.y * (p.y - kGround + pose.bob)});
  };
  paintSteps<BodyStep>(
      c, "body", lookIndex, pose, kBodySteps,
      [&](Canvas& k, BodyStep step) { drawBodyStep(k, step, look, l, pose, time); },
      [&](BodyStep step) { return bodyStepMoves(step, look, pose); },
      [&](Canvas& k) { bodyFrame(k, pose); }, [&] { toBody({0, 0}); });
  if (pose.mood != Mood::Calm) {
    SavedState face(c);
    bodyFrame(c, pose);
    headFrame(c, l, pose);
    for (int step = 0; step < kHeadSteps; ++step) drawHeadStep(c, HeadStep(step), look, l, pose, cheek, time);
    return;
  }
  const float tilt = l.merged ? pose.headTilt * 0.4f : pose.headTilt;
  paintSteps<HeadStep>(
      c, "head", lookIndex, pose, kHeadSteps,
      [&](Canvas& k, HeadStep step) { drawHeadStep(k, step, look, l, pose, cheek, time); },
      [&](HeadStep step) { return headStepMoves(step, look, pose); },
      [&](Canvas& k) {
        bodyFrame(k, pose);
        headFrame(k, l, pose);
      },
      [&] {
        toBody(l.head);
        c.rotate(tilt);
      });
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
  if (lit) {
    // A glowing ring of the accent colour on the floor while the character
    // dances; pale, so it stays bright on any ground.
    SavedState floor(c);
    c.translate({0, kGround + 4});
    c.scale({1, 0.22f});
    c.fillCircle({0, 0}, 200, fade(kWhite, 0.22f * pose.glow));
    fillRing(c, {0, 0}, 196, 222, fade(lighter(ctx.animColor, 0.35f), 0.85f * pose.glow));
    fillRing(c, {0, 0}, 150, 162, fade(lighter(ctx.animColor, 0.6f), 0.6f * pose.glow));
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

  const Color cheek = lit ? fade(ctx.animColor, 0.55f) : kBlush;
  if (pose.mood != Mood::Still) {
    paintFromKeptImages(c, look, lookIndex, l, pose, cheek, time);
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
