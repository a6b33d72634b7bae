// Push buttons, round icon buttons, the settings switches and the two faces
// of the double-score button.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/art/glyphs.h"
#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

// The corner radius follows the shorter side, so a button made wider keeps its corners: at 420 by
// 150 it is 150 * 0.34 = 51. A zero or negative size draws nothing.
void wideButton(Canvas& c, const eng::PictureContext& ctx, const Hue& hue) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const float m = std::min(ctx.size.x, ctx.size.y);
  glossyBox(c, {0, 0}, ctx.size, m * 0.34f, hue);
}

// Drawn in a 100 by 100 design box, so the radius 50 disc touches its edges. The glyph sits 5
// units above the centre, as y grows upwards.
void iconButton(Canvas& c, const eng::PictureContext& ctx, const Hue& hue, Glyph glyph) {
  const DesignBox box(c, ctx.size, {100, 100});
  if (!box.visible()) return;
  glossyDisc(c, {0, 0}, 50, hue);
  drawGlyph(c, glyph, {0, 5}, 54, kWhite, hue.base);
}

// One painter serves both positions. On puts the knob at x = 52 and the check at -46; off puts the
// knob at -52 and a ring at 46, so the mark stays in the half the knob leaves free. The knob's
// radius of 38 brings it to 90, inside the track's half width of 98.
void switchFace(Canvas& c, const eng::PictureContext& ctx, bool on) {
  const DesignBox box(c, ctx.size, {200, 100});
  if (!box.visible()) return;
  const Hue& hue = on ? kGreen : kGrey;
  const Vec2 track{0, 4};
  c.fillRoundedRect(track + Vec2{0, -6}, {196, 86}, 43, kShadow);
  outlinedPlate(c, track, {196, 86}, 43, 6, hue.dark, hue.base);
  // Inner shadow along the top edge makes the track read as sunk in.
  c.fillRoundedRect(track + Vec2{0, 26}, {160, 14}, 7, fade(darker(hue.dark, 0.3f), 0.5f));
  if (on) {
    drawGlyph(c, Glyph::Check, {-46, 4}, 44, kWhite, hue.base);
  } else {
    fillRing(c, {46, 4}, 11, 18, fade(kWhite, 0.9f));
  }
  const Vec2 knob{on ? 52.0f : -52.0f, 5};
  c.fillCircle(knob + Vec2{0, -6}, 38, kShadow);
  c.fillCircle(knob, 38, kInk);
  c.fillCircle(knob, 32, hex(0xD9DEEA));
  // Raised by 4 over the grey disc, the white one leaves a grey crescent 7 units deep at the
  // bottom (32 - 29 + 4), which makes the knob look round.
  c.fillCircle(knob + Vec2{0, 4}, 29, kWhite);
  fillRotatedEllipse(c, knob + Vec2{-12, 16}, {10, 5}, 30, fade(hex(0xE6F2FF), 0.9f));
}

// The offer's parts never change shape; they breathe, pulse and circle. Each
// is one kept image shown at the moment's scale and place (the halo also at
// its strength), so a frame sends a few textured quads, not the triangles of
// every disc.
constexpr float kHaloRadius = 118;   // at the top of its breath
constexpr float kGlintRadius = 22;   // likewise
constexpr float kFaceRadius = 100;   // the disc and its shadow

// Paints the face at rest and takes no time: the result is kept as an image, and the pulse comes
// from the scale at which doubleOffer shows it.
void doubleOfferFace(Canvas& c) {
  glossyDisc(c, {0, 0}, 96, kOrange);
  eng::TextStyle style;
  style.size = 96;
  style.color = kWhite;
  style.outline = kInk;
  style.outlineWidth = 9;
  c.text("x2", {-2, 8}, style);
}

void doubleOffer(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {240, 240});
  if (!box.visible()) return;
  const float t = static_cast<float>(ctx.time);
  // A warm halo breathing behind the offer, with two glints circling it.
  const float breath = 0.5f + 0.5f * std::sin(t * 2 * kPi * 0.8f);
  // The halo's outer disc breathes; the inner one, the same disc shown
  // smaller and fainter, holds still.
  const auto halo = [&c](float radius, float strength) {
    // Puts the opacity back when each halo is done; otherwise the faint strength would carry over
    // to the glints, the face and the badge.
    SavedState faded(c);
    c.setOpacity(strength);
    scalingLayer(c, "ui/double_offer/halo", {0, 0}, {2 * kHaloRadius, 2 * kHaloRadius},
                 {radius / kHaloRadius, radius / kHaloRadius},
                 [](Canvas& k) { k.fillCircle({0, 0}, kHaloRadius, kGoldLight); });
  };
  // breath runs from 0 to 1, so the radius goes from 112 to 118 and the strength from 0.18 to
  // 0.30. As 118 equals kHaloRadius, the kept image is shrunk to about 0.95 at the low point and
  // not enlarged at the high one.
  halo(112 + 6 * breath, 0.18f + 0.12f * breath);
  halo(104, 0.25f);
  const float glint = (16 + 6 * breath) / kGlintRadius;
  for (int i = 0; i < 2; ++i) {
    // The angle is in degrees: the offset of 180 keeps the two glints on opposite sides, and a
    // full turn takes 360 / 70, about 5.1 units of time.
    const float a = t * 70 + 180.0f * static_cast<float>(i);
    SavedState at(c);
    c.translate(polar(a, 108));
    scalingLayer(c, "ui/double_offer/glint", {0, 0}, {2 * kGlintRadius, 2 * kGlintRadius}, {glint, glint},
                 [](Canvas& k) { fillSparkle(k, {0, 0}, kGlintRadius, 0, fade(kWhite, 0.9f)); });
  }
  const float pulse = 1 + 0.035f * std::sin(t * 2 * kPi * 1.1f);
  scalingLayer(c, "ui/double_offer/face", {0, 0}, {2 * kFaceRadius, 2 * kFaceRadius}, {pulse, pulse},
               doubleOfferFace);
  // The badge sits still over the pulsing disc; its shadow reaches 40 below it.
  stillLayer(c, "ui/double_offer/badge", {68, -66}, {80, 84},
             [](Canvas& still) { videoBadge(still, {68, -64}, 36); });
}

void doubleRunning(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {240, 240});
  if (!box.visible()) return;
  const float t = static_cast<float>(ctx.time);
  // Alarm-clock bells and legs, tucked behind the body.
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    const Vec2 bell = polar(90 - s * 38, 98);
    c.fillCircle(bell, 26, kInk);
    c.fillCircle(bell, 20, kGold);
    c.fillEllipse(bell + Vec2{-4, 7}, {9, 5}, fade(kGoldLight, 0.9f));
    fillCapsule(c, polar(-90 - s * 40, 80), polar(-90 - s * 48, 108), 16, kInk);
  }
  glossyDisc(c, {0, 0}, 98, kGreen);
  const Vec2 face{0, 6};
  c.fillCircle(face, 72, kInk);
  c.fillCircle(face, 66, kWhite);
  c.fillEllipse(face + Vec2{0, -24}, {60, 36}, fade(hex(0xDDF5D0), 0.8f));
  // One turn takes 4 units of time. At t = 1 sweep is 90, so the wedge covers 0 to 90 degrees and
  // the hand points at 0, three o'clock: subtracting from 90 makes both run clockwise from the
  // top.
  const float sweep = fract(t / 4.0f) * 360.0f;
  if (sweep > 1) c.fillArc(face, 0, 60, 90 - sweep, 90, fade(kGreen.light, 0.55f));
  for (int i = 0; i < 12; ++i) {
    const float a = 30.0f * static_cast<float>(i);
    const bool quarter = i % 3 == 0;
    c.strokeLine(face + polar(a, quarter ? 48 : 53), face + polar(a, 60), quarter ? 6 : 4,
                 fade(kInk, quarter ? 0.9f : 0.5f));
  }
  fillCapsule(c, face, face + polar(90 - sweep, 50), 6, fade(kInk, 0.8f));
  eng::TextStyle style;
  style.size = 64;
  style.color = kGreen.base;
  style.outline = kInk;
  style.outlineWidth = 6;
  c.text("x2", face + Vec2{-1, 2}, style);
}

struct NamedHue {
  std::string_view name;
  const Hue* hue;
};

struct IconSpec {
  std::string_view name;
  const Hue* hue;
  Glyph glyph;
};

}  // namespace

// Painters that ignore ctx.time are registered as still pictures, while the two double-score faces
// read it and go through addPicture. A still painter that starts to use the time has to change
// over.
void registerButtons(eng::PictureLibrary& library) {
  const std::array<NamedHue, 6> buttons{{{"ui/button_green", &kGreen},
                                         {"ui/button_orange", &kOrange},
                                         {"ui/button_blue", &kBlue},
                                         {"ui/button_red", &kRed},
                                         {"ui/button_purple", &kPurple},
                                         {"ui/button_grey", &kGrey}}};
  for (const NamedHue& b : buttons) {
    // The lambda outlives the local array, so it copies this pointer and must not hold a reference
    // to b. The hue itself is a namespace-level constant and stays valid.
    const Hue* hue = b.hue;
    addStillPicture(library, std::string(b.name),
                    [hue](Canvas& c, const eng::PictureContext& ctx) { wideButton(c, ctx, *hue); });
  }

  // The count has to match the rows: a larger number still compiles but leaves trailing entries
  // with a null hue, which the lambda below would dereference when drawing.
  const std::array<IconSpec, 16> icons{{
      {"ui/icon_home", &kBlue, Glyph::Home},
      {"ui/icon_settings", &kPurple, Glyph::Settings},
      {"ui/icon_play", &kGreen, Glyph::Play},
      {"ui/icon_levels", &kOrange, Glyph::Levels},
      {"ui/icon_store", &kPink, Glyph::Store},
      {"ui/icon_smile", &kYellow, Glyph::Smile},
      {"ui/icon_leaderboard", &kBlue, Glyph::Leaderboard},
      {"ui/icon_achievement", &kOrange, Glyph::Achievement},
      {"ui/icon_privacy", &kTeal, Glyph::Privacy},
      {"ui/icon_close", &kRed, Glyph::Close},
      {"ui/icon_retry", &kGreen, Glyph::Retry},
      {"ui/icon_video", &kPurple, Glyph::Video},
      {"ui/icon_lock", &kGrey, Glyph::Lock},
      {"ui/icon_sound", &kTeal, Glyph::Sound},
      {"ui/icon_music", &kPink, Glyph::Music},
      {"ui/icon_vibration", &kOrange, Glyph::Vibration},
  }};
  for (const IconSpec& icon : icons) {
    const Hue* hue = icon.hue;
    const Glyph glyph = icon.glyph;
    addStillPicture(library, std::string(icon.name),
                    [hue, glyph](Canvas& c, const eng::PictureContext& ctx) {
                      iconButton(c, ctx, *hue, glyph);
                    });
  }

  addStillPicture(library, "ui/switch_on",
                  [](Canvas& c, const eng::PictureContext& ctx) { switchFace(c, ctx, true); });
  addStillPicture(library, "ui/switch_off",
                  [](Canvas& c, const eng::PictureContext& ctx) { switchFace(c, ctx, false); });
  addPicture(library, "ui/double_offer", doubleOffer);
  addPicture(library, "ui/double_running", doubleRunning);
}

}  // namespace content::art
