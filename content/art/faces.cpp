// Round faces: the three big faces of the fans screen and the
// four emoji that pop up over the character during a progress run.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

struct Skin {
  Color lit;
  Color base;
  Color rim;
};

constexpr Skin kSunny{hex(0xFFEA70), hex(0xFFC42E), hex(0xF08A12)};
constexpr Skin kPeach{hex(0xFFD59A), hex(0xFFA94D), hex(0xE0741C)};
constexpr Skin kSky{hex(0xC4E6FF), hex(0x7CB8F5), hex(0x4A7FCC)};

// A face disc of radius 100 at the origin, with shadow, outline and shading.
void faceDisc(Canvas& c, const Skin& skin) {
  c.fillCircle({0, -8}, 100, kShadow);
  c.fillCircle({0, 0}, 100, kInk);
  c.fillCircle({0, 0}, 92, skin.rim);
  c.fillCircle({0, 5}, 87, skin.base);
  c.fillEllipse({0, 28}, {74, 58}, fade(skin.lit, 0.75f));
  fillRotatedEllipse(c, {-44, 54}, {20, 10}, 35, fade(kWhite, 0.75f));
}

// High on the face, clear of even the widest mouth.
void cheeks(Canvas& c, Color color) {
  c.fillEllipse({-62, 2}, {15, 9}, color);
  c.fillEllipse({62, 2}, {15, 9}, color);
}

void openEye(Canvas& c, Vec2 at, Vec2 radii) {
  c.fillEllipse(at, radii, kInk);
  c.fillCircle(at + Vec2{-radii.x * 0.3f, radii.y * 0.35f}, radii.x * 0.42f, kWhite);
  c.fillCircle(at + Vec2{radii.x * 0.35f, -radii.y * 0.35f}, radii.x * 0.2f, fade(kWhite, 0.8f));
}

// A wide open laughing mouth: dark cavity, teeth along the top, tongue below.
void laughingMouth(Canvas& c, Vec2 at, Vec2 radii) {
  fillHalfEllipse(c, at, radii + Vec2{6, 6}, false, kInk);
  fillHalfEllipse(c, at, radii, false, hex(0x7A1230));
  c.fillEllipse(at + Vec2{0, -radii.y * 0.72f}, {radii.x * 0.55f, radii.y * 0.3f}, hex(0xFF6F8E));
  c.fillRoundedRect(at + Vec2{0, -radii.y * 0.12f}, {radii.x * 1.7f, radii.y * 0.26f},
                    radii.y * 0.1f, kWhite);
}

void emojiSmile(Canvas& c) {
  faceDisc(c, kSunny);
  strokeArc(c, {-32, 16}, 17, 25, 155, 10, kInk);
  strokeArc(c, {32, 16}, 17, 25, 155, 10, kInk);
  strokeArc(c, {0, -4}, 46, 215, 325, 11, kInk);
  cheeks(c, fade(hex(0xFF6F8E), 0.55f));
}

void emojiGrin(Canvas& c) {
  faceDisc(c, kSunny);
  openEye(c, {-32, 26}, {12, 18});
  openEye(c, {32, 26}, {12, 18});
  laughingMouth(c, {0, -14}, {56, 44});
  cheeks(c, fade(hex(0xFF6F8E), 0.6f));
}

void starEye(Canvas& c) {
  fillStar(c, {0, 0}, 33, 15, 5, 0, kInk);
  fillStar(c, {0, 1}, 26, 12, 5, 0, hex(0xFF4B55));
  fillStar(c, {-2, 4}, 13, 6, 5, 0, fade(hex(0xFFB0B4), 0.9f));
}

void emojiStarEyesBack(Canvas& c) { faceDisc(c, kSunny); }

void emojiStarEyesFront(Canvas& c) {
  laughingMouth(c, {0, -18}, {50, 46});
  cheeks(c, fade(hex(0xFF6F8E), 0.6f));
}

void dollarEye(Canvas& c, Vec2 at) {
  eng::TextStyle style;
  style.size = 76;
  style.color = hex(0x2FCB4A);
  style.outline = kInk;
  style.outlineWidth = 7;
  c.text("$", at, style);
}

void emojiMoneyEyes(Canvas& c) {
  faceDisc(c, kSunny);
  dollarEye(c, {-34, 24});
  dollarEye(c, {34, 24});
  laughingMouth(c, {0, -16}, {58, 48});
  // Tongue out, hanging over the lip.
  c.fillEllipse({16, -64}, {24, 24}, kInk);
  c.fillEllipse({16, -62}, {18, 19}, hex(0xFF6F8E));
  c.strokeLine({16, -48}, {16, -70}, 4, fade(hex(0xC23A5C), 0.8f));
  cheeks(c, fade(hex(0xFF6F8E), 0.6f));
}

// An emoji pops in, wobbles and shrinks away as a whole: what it shows
// never changes shape, so each part is one kept image shown at the pop's
// scale (`grow`), placed where the grown emoji has it. The faces are kept
// whole; the parts that move on them (spinning star eyes, circling
// sparkles and coins) are shown apart, each from a kept image too.
struct Pop {
  float age;
  float grow;
};

// `paint` draws around the origin, inside `size`; shown grown (and scaled
// by `partScale` and turned by `partTurn` of its own), with its origin where
// the grown emoji has `at`.
// Shrunk to less than half, an image shown from its texture would shimmer
// (a texel in two is skipped), and its shapes are small enough to cost
// few triangles: it is painted at that size instead.
void grownPart(Canvas& c, std::string_view key, Vec2 at, Vec2 size, float grow,
               const std::function<void(Canvas&)>& paint, float partScale = 1, float partTurn = 0) {
  constexpr float kSmallestShown = 0.5f;
  SavedState saved(c);
  c.translate(at * grow);
  if (partTurn != 0) c.rotate(partTurn);
  const Vec2 scale{grow * partScale, grow * partScale};
  if (scale.x < kSmallestShown) {
    c.scale(scale);
    paint(c);
    return;
  }
  c.cachedScalingLayer(key, size, scale, paint);
}

// The face disc with its shadow, and everything on it.
constexpr Vec2 kFaceCentre{0, -4};
constexpr Vec2 kFaceSize{204, 212};

void grownFace(Canvas& c, std::string_view key, float grow, void (*paint)(Canvas&)) {
  grownPart(c, key, kFaceCentre, kFaceSize, grow, [paint](Canvas& k) {
    SavedState inside(k);
    k.translate(Vec2{} - kFaceCentre);
    paint(k);
  });
}

void poppingStarEyes(Canvas& c, const Pop& pop) {
  grownFace(c, "emoji/3/back", pop.grow, emojiStarEyesBack);
  const float spin = 8 * std::sin(pop.age * 9);
  for (int side = -1; side <= 1; side += 2) {
    const auto s = static_cast<float>(side);
    grownPart(c, "emoji/3/eye", {34 * s, 22}, {72, 72}, pop.grow, starEye, 1, -spin * s);
  }
  // The mouth and the cheeks, which lie over the eyes' tips.
  grownPart(c, "emoji/3/front", {0, -29}, {164, 90}, pop.grow, [](Canvas& k) {
    SavedState inside(k);
    k.translate({0, 29});
    emojiStarEyesFront(k);
  });
  for (int i = 0; i < 3; ++i) {
    const float a = 50.0f + 40.0f * static_cast<float>(i) + pop.age * 60;
    const float size = (14 + 4 * std::sin(pop.age * 10 + static_cast<float>(i))) / 18;
    grownPart(c, "emoji/3/sparkle", polar(a, 118), {40, 40}, pop.grow,
              [](Canvas& k) { fillSparkle(k, {0, 0}, 18, 0, kGoldLight); }, size);
  }
}

void poppingMoneyEyes(Canvas& c, const Pop& pop) {
  grownFace(c, "emoji/4/face", pop.grow, emojiMoneyEyes);
  for (int i = 0; i < 3; ++i) {
    const float a = 40.0f + 50.0f * static_cast<float>(i) - pop.age * 80;
    grownPart(c, "emoji/4/coin", polar(a, 120) + Vec2{0, 6 * std::sin(pop.age * 8 + static_cast<float>(i))},
              {44, 44}, pop.grow, [](Canvas& k) { drawCoin(k, {0, 0}, 20); });
  }
}

// Pop in with an overshoot, wobble, then shrink away just before the emoji
// is removed at 1.2 s. (Shrinking rather than fading: a fading face would
// show its stacked layers through each other.)
template <class Paint>
void popping(Canvas& c, const eng::PictureContext& ctx, Paint paint) {
  const DesignBox box(c, ctx.size, {290, 290});
  if (!box.visible()) return;
  const float age = static_cast<float>(ctx.age);
  const float grow = std::max(easeOutBack(age / 0.35f), 0.0f) * (1 - smoothstep(1.0f, 1.2f, age));
  if (grow <= 0) return;
  const float wobble = 7 * std::sin(age * 7) * (1 - smoothstep(0.3f, 1.2f, age));
  SavedState saved(c);
  c.translate({0, 14 * age});
  c.rotate(wobble);
  paint(c, Pop{age, grow});
}

// The three fans still waiting for their level, from the first (the
// nearest win, so still full of hope) to the last (tired of waiting).
// Each is shown only until its level is passed: none of them is won over yet.
void hopefulFace(Canvas& c, float t) {
  faceDisc(c, kSunny);
  // Eyes wide and turned up to the level it hopes for, brows raised.
  openEye(c, {-32, 22}, {13, 18});
  openEye(c, {32, 22}, {13, 18});
  strokeArc(c, {-34, 38}, 22, 40, 140, 9, kInk);
  strokeArc(c, {34, 38}, 22, 40, 140, 9, kInk);
  // A small closed smile: eager, not laughing.
  strokeArc(c, {0, -6}, 28, 230, 310, 10, kInk);
  cheeks(c, fade(hex(0xFF6F8E), 0.45f));
  // One twinkle of anticipation above its head.
  fillSparkle(c, {84, 84}, 12 + 3 * std::sin(t * 4), 0, kGoldLight);
}

void waitingFace(Canvas& c, float t) {
  faceDisc(c, kPeach);
  const float blink = fract(t / 3.4f) > 0.96f ? 0.8f : 0;
  openEye(c, {-32, 20}, {11, 15});
  openEye(c, {32, 20}, {11, 15});
  if (blink > 0) {
    c.fillEllipse({-32, 20}, {14, 17}, kPeach.base);
    c.fillEllipse({32, 20}, {14, 17}, kPeach.base);
    fillCapsule(c, {-44, 18}, {-20, 18}, 7, kInk);
    fillCapsule(c, {20, 18}, {44, 18}, 7, kInk);
  }
  fillCapsule(c, {-46, 50}, {-20, 47}, 8, kInk);
  fillCapsule(c, {20, 47}, {46, 50}, 8, kInk);
  fillCapsule(c, {-26, -34}, {26, -34}, 10, kInk);
}

void sadFace(Canvas& c, float t) {
  faceDisc(c, kSky);
  openEye(c, {-32, 16}, {12, 16});
  openEye(c, {32, 16}, {12, 16});
  fillCapsule(c, {-50, 38}, {-22, 50}, 8, kInk);
  fillCapsule(c, {22, 50}, {50, 38}, 8, kInk);
  strokeArc(c, {0, -62}, 34, 35, 145, 10, kInk);
  // A tear runs down and starts again.
  const float k = fract(t * 0.6f);
  const Vec2 tear{-42, -2 - 46 * k};
  const Color water = fade(hex(0x5EC8FF), 1 - smoothstep(0.7f, 1.0f, k));
  c.fillCircle(tear, 10, water);
  c.fillTriangle(tear + Vec2{-9, 4}, tear + Vec2{9, 4}, tear + Vec2{0, 20}, water);
  c.fillCircle(tear + Vec2{-3, 2}, 3, fade(kWhite, 0.8f));
}

using FacePainter = void (*)(Canvas&, float);
constexpr std::array<FacePainter, 3> kFans{hopefulFace, waitingFace, sadFace};

void bigFace(Canvas& c, const eng::PictureContext& ctx, std::size_t fan) {
  const DesignBox box(c, ctx.size, {240, 240});
  if (!box.visible()) return;
  const float t = static_cast<float>(ctx.time);
  SavedState saved(c);
  c.translate({0, 4 * std::sin(t * 2.2f + static_cast<float>(fan))});
  kFans[std::min(fan, kFans.size() - 1)](c, t);
}

}  // namespace

void registerFaces(eng::PictureLibrary& library) {
  addPicture(library, "emoji/1", [](Canvas& c, const eng::PictureContext& ctx) {
    popping(c, ctx, [](Canvas& k, const Pop& pop) { grownFace(k, "emoji/1", pop.grow, emojiSmile); });
  });
  addPicture(library, "emoji/2", [](Canvas& c, const eng::PictureContext& ctx) {
    popping(c, ctx, [](Canvas& k, const Pop& pop) { grownFace(k, "emoji/2", pop.grow, emojiGrin); });
  });
  addPicture(library, "emoji/3", [](Canvas& c, const eng::PictureContext& ctx) { popping(c, ctx, poppingStarEyes); });
  addPicture(library, "emoji/4", [](Canvas& c, const eng::PictureContext& ctx) { popping(c, ctx, poppingMoneyEyes); });
  addPicture(library, "face/hopeful",
             [](Canvas& c, const eng::PictureContext& ctx) { bigFace(c, ctx, 0); });
  addPicture(library, "face/neutral",
             [](Canvas& c, const eng::PictureContext& ctx) { bigFace(c, ctx, 1); });
  addPicture(library, "face/sad",
             [](Canvas& c, const eng::PictureContext& ctx) { bigFace(c, ctx, 2); });
}

}  // namespace content::art
