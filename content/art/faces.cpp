// Round faces: the three big faces of the fans screen and the
// four emoji that pop up over the character during a progress run.
#include <algorithm>
#include <array>
#include <cmath>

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

void starEye(Canvas& c, Vec2 at, float spin) {
  fillStar(c, at, 33, 15, 5, spin, kInk);
  fillStar(c, at + Vec2{0, 1}, 26, 12, 5, spin, hex(0xFF4B55));
  fillStar(c, at + Vec2{-2, 4}, 13, 6, 5, spin, fade(hex(0xFFB0B4), 0.9f));
}

void emojiStarEyes(Canvas& c, float age) {
  faceDisc(c, kSunny);
  const float spin = 8 * std::sin(age * 9);
  starEye(c, {-34, 22}, spin);
  starEye(c, {34, 22}, -spin);
  laughingMouth(c, {0, -18}, {50, 46});
  cheeks(c, fade(hex(0xFF6F8E), 0.6f));
  for (int i = 0; i < 3; ++i) {
    const float a = 50.0f + 40.0f * static_cast<float>(i) + age * 60;
    fillSparkle(c, polar(a, 118), 14 + 4 * std::sin(age * 10 + i), 0, kGoldLight);
  }
}

void dollarEye(Canvas& c, Vec2 at) {
  eng::TextStyle style;
  style.size = 76;
  style.color = hex(0x2FCB4A);
  style.outline = kInk;
  style.outlineWidth = 7;
  c.text("$", at, style);
}

void emojiMoneyEyes(Canvas& c, float age) {
  faceDisc(c, kSunny);
  dollarEye(c, {-34, 24});
  dollarEye(c, {34, 24});
  laughingMouth(c, {0, -16}, {58, 48});
  // Tongue out, hanging over the lip.
  c.fillEllipse({16, -64}, {24, 24}, kInk);
  c.fillEllipse({16, -62}, {18, 19}, hex(0xFF6F8E));
  c.strokeLine({16, -48}, {16, -70}, 4, fade(hex(0xC23A5C), 0.8f));
  cheeks(c, fade(hex(0xFF6F8E), 0.6f));
  for (int i = 0; i < 3; ++i) {
    const float a = 40.0f + 50.0f * static_cast<float>(i) - age * 80;
    drawCoin(c, polar(a, 120) + Vec2{0, 6 * std::sin(age * 8 + i)}, 20);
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
  c.scale({grow, grow});
  paint(c, age);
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
    popping(c, ctx, [](Canvas& k, float) { emojiSmile(k); });
  });
  addPicture(library, "emoji/2", [](Canvas& c, const eng::PictureContext& ctx) {
    popping(c, ctx, [](Canvas& k, float) { emojiGrin(k); });
  });
  addPicture(library, "emoji/3", [](Canvas& c, const eng::PictureContext& ctx) {
    popping(c, ctx, [](Canvas& k, float age) { emojiStarEyes(k, age); });
  });
  addPicture(library, "emoji/4", [](Canvas& c, const eng::PictureContext& ctx) {
    popping(c, ctx, [](Canvas& k, float age) { emojiMoneyEyes(k, age); });
  });
  addPicture(library, "face/hopeful",
             [](Canvas& c, const eng::PictureContext& ctx) { bigFace(c, ctx, 0); });
  addPicture(library, "face/neutral",
             [](Canvas& c, const eng::PictureContext& ctx) { bigFace(c, ctx, 1); });
  addPicture(library, "face/sad",
             [](Canvas& c, const eng::PictureContext& ctx) { bigFace(c, ctx, 2); });
}

}  // namespace content::art
