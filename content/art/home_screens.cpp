// The level select tiles and padlock, and the background store's card,
// price tag, watch-ad tag and selection marks.
#include <algorithm>
#include <cmath>

#include "content/art/glyphs.h"
#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

enum class TileState { Selected, Open, Locked };

// Draws all three tile states in a 180 x 180 design space. The 164 unit box leaves a margin that
// only the selected tile fills, with its halo.
void levelTile(Canvas& c, const eng::PictureContext& ctx, TileState state) {
  const DesignBox box(c, ctx.size, {180, 180});
  if (!box.visible()) return;
  switch (state) {
    case TileState::Selected: {
      // Swings between 0 and 1, starting from 0.5 at time 0, so the halo's opacity runs from 0.25
      // to 0.55 and the sparkle's size from 14 to 20.
      const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(ctx.time) * 2 * kPi * 0.9f);
      c.fillRoundedRect({0, 2}, {180, 180}, 52, fade(kGoldLight, 0.25f + 0.3f * pulse));
      glossyBox(c, {0, 0}, {164, 164}, 44, kOrange);
      fillStar(c, {58, 58}, 30, 14, 5, 0, kInk);
      fillStar(c, {58, 58}, 24, 11, 5, 0, kGold);
      fillSparkle(c, {-56, 60}, 14 + 6 * pulse, 0, fade(kWhite, 0.6f + 0.4f * pulse));
      break;
    }
    case TileState::Open:
      glossyBox(c, {0, 0}, {164, 164}, 44, kBlue);
      break;
    case TileState::Locked:
      glossyBox(c, {0, 0}, {164, 164}, 44, kGrey);
      // The keyhole takes the light grey of the tile's hue so that it reads as a hole, and the
      // glyph's shadow is darkened from the same colour.
      drawGlyph(c, Glyph::Lock, {0, 8}, 96, hex(0x6F7890), kGrey.light);
      break;
  }
}

void padlock(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {100, 120});
  if (!box.visible()) return;
  strokeArc(c, {0, 16}, 27, 0, 180, 18, kInk);
  c.fillRect({-27, 8}, {18, 18}, kInk);
  c.fillRect({27, 8}, {18, 18}, kInk);
  // The same shackle at half the stroke width, over the ink one, leaves 4.5 units of ink on either
  // side. The legs end at y = -1, behind the body painted later, whose top is at 9.
  strokeArc(c, {0, 16}, 27, 0, 180, 9, hex(0xC9D0E0));
  c.fillRect({-27, 8}, {9, 18}, hex(0xC9D0E0));
  c.fillRect({27, 8}, {9, 18}, hex(0xA7B0C2));
  c.fillRoundedRect({0, -30}, {92, 62}, 14, kShadow);
  glossyBox(c, {0, -24}, {90, 66}, 14, kYellow);
  c.fillCircle({0, -16}, 9, kInk);
  c.fillTriangle({-6, -18}, {6, -18}, {0, -38}, kInk);
}

void storeFrame(Canvas& c, const eng::PictureContext& ctx) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  // Margins and corners follow the shorter side, so they keep their look at any aspect ratio. For
  // 200 x 300, m is 200 and drop is 8: the plate is 292 high and spans y -142 to 150, its shadow
  // -150 to 142, and both stay inside the picture.
  const float m = std::min(w, h);
  const float drop = m * 0.04f;
  const Vec2 centre{0, drop / 2};
  const Vec2 size{w, h - drop};
  const float r = m * 0.12f;
  c.fillRoundedRect(centre + Vec2{0, -drop}, size, r, kShadow);
  outlinedPlate(c, centre, size, r, m * 0.025f, kWhite, hex(0xE4E2F5));
  // The window the background thumbnail is laid into.
  const Vec2 window{0, h * 0.1f};
  const Vec2 windowSize{w * 0.86f, h * 0.62f};
  c.fillRoundedRect(window, windowSize + Vec2{m * 0.03f, m * 0.03f}, r * 0.7f, kInk);
  c.fillGradientRect(window, windowSize, r * 0.6f, hex(0x3C4184), hex(0x23264F));
}

void priceTag(Canvas& c, const eng::PictureContext& ctx, bool watchAd) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  glossyBox(c, {0, 0}, ctx.size, std::min(w, h) * 0.4f, watchAd ? kPurple : kGreen);
  // Half a height in from the left edge, so the badge keeps its place at the end however wide the
  // tag is: 200 x 60 gives x = -70. No price text is drawn here.
  const Vec2 badge{-w / 2 + h * 0.5f, h * 0.04f};
  if (watchAd) {
    drawGlyph(c, Glyph::Video, badge, h * 0.62f, kWhite, kPurple.base);
  } else {
    drawCoin(c, badge, h * 0.32f);
  }
}

void ownedCheck(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {100, 100});
  if (!box.visible()) return;
  glossyDisc(c, {0, 0}, 50, kGreen);
  // The check has no holes, so the green passed as cutout only sets the colour of its shadow.
  drawGlyph(c, Glyph::Check, {0, 5}, 60, kWhite, kGreen.base);
}

void selectedMark(Canvas& c, const eng::PictureContext& ctx) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  const float m = std::min(w, h);
  const float r = m * 0.12f;
  const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(ctx.time) * 2 * kPi * 0.8f);
  // The frames nest by shrinking the rectangle: with m = 200 the band is 10, the ink frame is
  // inset by 3 and the gold one by 6, over a glow 14 to 20 wide. The middle stays unpainted, so
  // what lies beneath shows through.
  const float band = m * 0.05f;
  fillRoundedFrame(c, {0, 0}, {w, h}, r, band * (1.4f + 0.6f * pulse),
                   fade(kGoldLight, 0.35f + 0.35f * pulse));
  fillRoundedFrame(c, {0, 0}, {w - band * 0.6f, h - band * 0.6f}, r, band, kInk);
  fillRoundedFrame(c, {0, 0}, {w - band * 1.2f, h - band * 1.2f}, r, band * 0.55f, kGold);
  fillSparkle(c, {w * 0.42f, h * 0.44f}, m * (0.08f + 0.03f * pulse), 0, kWhite);
  // Uses 1 - pulse, so this sparkle shrinks while the other grows.
  fillSparkle(c, {-w * 0.44f, -h * 0.42f}, m * (0.06f + 0.03f * (1 - pulse)), 0, kWhite);
}

}  // namespace

// The two painters that read ctx.time, for ui/level_selected and ui/store_selected, go through
// addPicture. The others depend on ctx.size alone and go through addStillPicture; keep to that
// split when a painter starts to use time.
void registerHomeScreens(eng::PictureLibrary& library) {
  addPicture(library, "ui/level_selected", [](Canvas& c, const eng::PictureContext& ctx) {
    levelTile(c, ctx, TileState::Selected);
  });
  addStillPicture(library, "ui/level_unselected", [](Canvas& c, const eng::PictureContext& ctx) {
    levelTile(c, ctx, TileState::Open);
  });
  addStillPicture(library, "ui/level_locked", [](Canvas& c, const eng::PictureContext& ctx) {
    levelTile(c, ctx, TileState::Locked);
  });
  addStillPicture(library, "ui/lock", padlock);
  addStillPicture(library, "ui/store_item_frame", storeFrame);
  addStillPicture(library, "ui/store_for_sale",
                  [](Canvas& c, const eng::PictureContext& ctx) { priceTag(c, ctx, false); });
  addStillPicture(library, "ui/store_watch_ad",
                  [](Canvas& c, const eng::PictureContext& ctx) { priceTag(c, ctx, true); });
  addStillPicture(library, "ui/store_owned_check", ownedCheck);
  addPicture(library, "ui/store_selected", selectedMark);
}

}  // namespace content::art
