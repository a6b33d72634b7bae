// Cards and their decorations: the big panel, the win and lose headers, the
// dim overlay, stars, content rows and the title logo.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/art/panel_card.h"
#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

void panel(Canvas& c, const eng::PictureContext& ctx, bool withRibbon) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  const PanelCard card = panelCard(ctx.size, withRibbon);
  const Vec2 centre = card.centre, size = card.size;
  const float r = card.radius, outline = card.outline, frame = card.frame, drop = card.drop;

  // Bands rather than stacked full cards: a panel is large, and every layer
  // drawn under another costs a full fill.
  c.fillRoundedRect(centre + Vec2{0, -size.y / 2 + r - drop / 2}, {size.x, 2 * r + drop}, r, kShadow);
  fillRoundedFrame(c, centre, size, r, outline, kInk);
  const Vec2 frameSize{size.x - 2 * outline, size.y - 2 * outline};
  const Vec2 innerSize = card.insideSize;
  const float innerR = card.insideRadius;
  fillRoundedFrame(c, centre, frameSize + Vec2{2, 2}, r - outline, frame + 2, kBlue.base);
  fillRoundedFrame(c, centre + Vec2{0, frame * 0.25f}, frameSize - Vec2{frame * 0.5f, frame * 1.2f},
                   r - outline, frame * 0.3f, fade(kBlue.light, 0.8f));
  fillRoundedFrame(c, centre, innerSize + Vec2{outline, outline}, innerR + outline * 0.5f,
                   outline * 0.5f + 1, kBlue.dark);
  c.fillGradientRect(card.insideCentre, innerSize, innerR, kCream, kCreamDark);
  // A soft sheen across the upper card.
  c.fillRoundedRect(centre + Vec2{0, innerSize.y * 0.3f},
                    {innerSize.x - 4 * frame, innerSize.y * 0.3f}, r * 0.6f, fade(kWhite, 0.35f));
  if (withRibbon) ribbon(c, {0, h / 2 - card.ribbonHeight / 2}, {w, card.ribbonHeight}, kPurple);
}

void header(Canvas& c, const eng::PictureContext& ctx, bool win) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  const float t = static_cast<float>(ctx.time);
  if (win) {
    // Twinkles around the ribbon, each on its own beat: one kept twinkle,
    // shown at each one's size and strength.
    const float largest = h * 0.1f;
    for (int i = 0; i < 10; ++i) {
      const float px = (hash01(i * 7 + 1) - 0.5f) * w * 0.95f;
      const float py = (hash01(i * 7 + 2) > 0.5f ? 1 : -1) * h * (0.32f + 0.14f * hash01(i * 7 + 3));
      const float beat = 0.5f + 0.5f * std::sin(t * (2.0f + hash01(i * 7 + 4) * 2) + i);
      const float size = (0.5f + 0.5f * beat);
      SavedState twinkle(c);
      c.translate({px, py});
      c.setOpacity(0.4f + 0.6f * beat);
      scalingLayer(c, "ui/panel_win_header/twinkle", {0, 0}, {2 * largest, 2 * largest}, {size, size},
                   [largest](Canvas& k) { fillSparkle(k, {0, 0}, largest, 0, kGoldLight); });
    }
    stillLayer(c, "ui/panel_win_header", {0, 0}, {w, h * 0.7f},
               [w, h](Canvas& still) { ribbon(still, {0, 0}, {w, h * 0.7f}, kGreen); });
  } else {
    stillLayer(c, "ui/panel_lose_header", {0, 0}, {w, h * 0.7f},
               [w, h](Canvas& still) { ribbon(still, {0, 0}, {w, h * 0.7f}, kRed); });
    for (int side = -1; side <= 1; side += 2) {
      const float s = static_cast<float>(side);
      // A drop of sweat falling from each end, looping.
      const float k = fract(t * 0.7f + (side > 0 ? 0.5f : 0.0f));
      const Vec2 at{s * w * 0.28f, -h * 0.2f - k * h * 0.25f};
      const Color drop = fade(kBlue.light, 1 - k);
      c.fillCircle(at, h * 0.05f, drop);
      c.fillTriangle(at + Vec2{-h * 0.045f, h * 0.02f}, at + Vec2{h * 0.045f, h * 0.02f},
                     at + Vec2{0, h * 0.1f}, drop);
    }
  }
}

void dim(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  c.fillRect({0, 0}, ctx.size, hex(0x0A0620, 165));
}

void star(Canvas& c, const eng::PictureContext& ctx, bool earned) {
  const DesignBox box(c, ctx.size, {200, 200});
  if (!box.visible()) return;
  const Color body = earned ? kGold : hex(0xB7BCD0);
  const Color deep = earned ? kGoldDark : hex(0x7C829E);
  const Color lit = earned ? kGoldLight : hex(0xE4E7F0);
  fillStar(c, {0, -8}, 96, 46, 5, 0, kShadow);
  fillStar(c, {0, 2}, 98, 47, 5, 0, kInk);
  fillStar(c, {0, 1}, 84, 40, 5, 0, deep);
  fillStar(c, {0, 6}, 78, 37, 5, 0, body);
  // Facets: the upper-left halves of the arms catch the light.
  for (int i = 0; i < 5; ++i) {
    const float a = 90.0f + 72.0f * static_cast<float>(i);
    c.fillTriangle({0, 6}, Vec2{0, 6} + polar(a, 78), Vec2{0, 6} + polar(a + 36, 37),
                   fade(lit, 0.55f));
  }
  fillRotatedEllipse(c, {-22, 34}, {14, 7}, 40, fade(kWhite, 0.85f));
  if (earned) fillSparkle(c, {46, 46}, 20, 0, fade(kWhite, 0.9f));
}

void row(Canvas& c, const eng::PictureContext& ctx) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  const float r = std::min(w, h) * 0.3f;
  c.fillRoundedRect({0, 0}, {w, h}, r, fade(kCreamDark, 0.95f));
  c.fillRoundedRect({0, -h * 0.04f}, {w - h * 0.06f, h * 0.92f}, r * 0.92f, hex(0xFFF3DD));
  c.fillRoundedRect({0, h * 0.4f}, {w - h * 0.3f, h * 0.08f}, h * 0.04f, fade(hex(0xE9CFA8), 0.6f));
}

// The font's wide outline leaves slivers open inside itself where the
// strokes of neighbouring letters, or of one letter's own curves, meet
// (between the E and the R, in the G's spur), and the sky showed through.
// A band of ink behind the middle of the letters closes them; the letters'
// outlines cover its ends and edges.
void solidlyOutlinedText(Canvas& c, std::string_view line, Vec2 at, const eng::TextStyle& style) {
  const float width = c.textWidth(line, style.size);
  c.fillRoundedRect(at + Vec2{0, style.size * 0.12f}, {width * 0.84f, style.size * 0.34f},
                    style.size * 0.1f, style.outline);
  c.text(line, at, style);
}

void logo(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {900, 460});
  if (!box.visible()) return;
  // A little gauge rising behind the first word, its needle swinging.
  const Vec2 pivot{0, 20};
  // The dial (its band reaches 203 out from the pivot, above it).
  stillLayer(c, "ui/logo/dial", {0, 120}, {420, 210}, [pivot](Canvas& still) {
    const std::array<Color, 5> arcs{hex(0xE8343F), hex(0xFF8A1A), hex(0xFFD21F), hex(0x9BE22D),
                                    hex(0x1ED36A)};
    still.fillArc(pivot, 122, 203, 18, 162, kInk);
    for (std::size_t i = 0; i < arcs.size() * 2 - 1; ++i) {
      const std::size_t k = i < arcs.size() ? i : arcs.size() * 2 - 2 - i;
      const float a0 = 24.0f + 14.7f * static_cast<float>(i);
      still.fillArc(pivot, 130, 195, a0, a0 + 14.9f, arcs[k]);
    }
    still.fillArc(pivot, 172, 195, 24, 156, fade(kWhite, 0.3f));
  });
  const float swing = 30.0f * std::sin(static_cast<float>(ctx.time) * 1.6f);
  {
    SavedState needle(c);
    c.translate(pivot);
    c.rotate(swing);
    const std::array<Vec2, 3> shape{Vec2{0, 196}, Vec2{13, 60}, Vec2{-13, 60}};
    outlinedFan(c, {0, 110}, shape, 6, hex(0xFF4B55));
  }

  // The title over the needle, all of it inside the design box.
  stillLayer(c, "ui/logo/title", {0, 0}, {900, 460}, [](Canvas& still) {
    eng::TextStyle style;
    style.outline = kInk;
    style.outlineWidth = 16;
    style.size = 150;
    eng::TextStyle shadow = style;
    shadow.color = kInk;
    solidlyOutlinedText(still, "SWING", {0, 56}, shadow);
    style.color = kGold;
    solidlyOutlinedText(still, "SWING", {0, 70}, style);
    style.size = 135;
    shadow.size = 135;
    solidlyOutlinedText(still, "METER", {0, -104}, shadow);
    style.color = kWhite;
    solidlyOutlinedText(still, "METER", {0, -90}, style);
  });
  const float twinkle = 0.5f + 0.5f * std::sin(static_cast<float>(ctx.time) * 3);
  fillSparkle(c, {345, 150}, 26 + 10 * twinkle, 0, kWhite);
  fillSparkle(c, {-360, -150}, 18 + 8 * (1 - twinkle), 0, fade(kGoldLight, 0.9f));
}

}  // namespace

PanelCard panelCard(Vec2 panelSize, bool withRibbon) {
  const float w = panelSize.x, h = panelSize.y;
  const float m = std::min(w, h);
  PanelCard card;
  card.ribbonHeight = withRibbon ? std::min(h * 0.15f, w * 0.2f) : 0.0f;
  card.drop = m * 0.03f;
  const float top = h / 2 - card.ribbonHeight * 0.5f;
  const float bottom = -h / 2 + card.drop;
  card.centre = {0, (top + bottom) / 2};
  // The card is a little narrower than the picture so the ribbon's tails
  // can reach past its sides.
  card.size = {w * 0.92f, top - bottom};
  card.radius = m * 0.09f;
  card.outline = std::max(m * 0.016f, 2.0f);
  card.frame = m * 0.03f;
  const Vec2 frameSize{card.size.x - 2 * card.outline, card.size.y - 2 * card.outline};
  card.insideSize = {frameSize.x - 2 * card.frame, frameSize.y - 2 * card.frame};
  card.insideCentre = card.centre + Vec2{0, -card.outline * 0.3f};
  card.insideRadius = card.radius - card.frame - card.outline * 0.5f;
  return card;
}

void registerPanels(eng::PictureLibrary& library) {
  addStillPicture(library, "ui/panel",
                  [](Canvas& c, const eng::PictureContext& ctx) { panel(c, ctx, true); });
  addStillPicture(library, "ui/panel_plain",
                  [](Canvas& c, const eng::PictureContext& ctx) { panel(c, ctx, false); });
  addPicture(library, "ui/panel_win_header",
             [](Canvas& c, const eng::PictureContext& ctx) { header(c, ctx, true); });
  addPicture(library, "ui/panel_lose_header",
             [](Canvas& c, const eng::PictureContext& ctx) { header(c, ctx, false); });
  addStillPicture(library, "ui/panel_row", row);
  addPicture(library, "ui/dim", dim);
  addStillPicture(library, "ui/star",
                  [](Canvas& c, const eng::PictureContext& ctx) { star(c, ctx, true); });
  addStillPicture(library, "ui/star_empty",
                  [](Canvas& c, const eng::PictureContext& ctx) { star(c, ctx, false); });
  addPicture(library, "ui/logo", logo);
}

}  // namespace content::art
