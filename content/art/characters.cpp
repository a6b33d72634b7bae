// The thirty level characters ("character/1" ... "character/30"). One rig
// draws them all from their looks (character_looks.cpp), posed from the
// animator state (character_pose.cpp); every part is outlined in the UI's
// ink so they sit in the same world as the buttons.
#include <cmath>
#include <string>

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

void paintCharacter(Canvas& c, const eng::PictureContext& ctx, const CharacterLook& look) {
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

  SavedState body(c);
  c.translate({0, kGround});
  c.rotate(pose.lean);
  c.scale(pose.squash);
  c.translate({0, -kGround + pose.bob});

  drawBehind(c, look, l, pose);
  drawBody(c, look, l, pose, time);
  {
    SavedState face(c);
    c.translate(l.head);
    c.rotate(l.merged ? pose.headTilt * 0.4f : pose.headTilt);
    const Color cheek = lit ? fade(ctx.animColor, 0.55f) : kBlush;
    drawHead(c, look, l, pose, cheek, time);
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
