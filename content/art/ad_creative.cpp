// The sample creative of the ad network stand-in: a banner strip, a
// full-screen card, its close control and a rewarded video's skip control. They must read at a glance as an
// ad that is not part of the game: a neutral grey-blue look with hazard
// stripes and an "AD" badge, nothing of the game's palette or shapes. The
// words ("SAMPLE AD", the countdown) are labels over them.
#include <algorithm>

#include "content/art/picture_registry.h"

namespace content::art {

namespace {
using eng::Canvas;
using eng::Color;
using eng::Vec2;

constexpr Color kPaper{236, 239, 243, 255};
constexpr Color kInk{40, 44, 52, 255};
constexpr Color kBadge{255, 196, 0, 255};
constexpr Color kBackdrop{24, 30, 42, 255};
constexpr Color kCard{52, 64, 86, 255};
constexpr Color kStripe{255, 196, 0, 200};

void badge(Canvas& c, Vec2 centre, float h) {
  c.fillRoundedRect(centre, {h * 1.6f, h}, h * 0.2f, kBadge);
  c.text("AD", centre + Vec2{0, 0}, eng::TextStyle{h * 0.62f, kInk});
}

void stripes(Canvas& c, Vec2 size, float y, float h) {
  c.pushClip({0, y}, {size.x, h});
  for (float x = -size.x / 2 - h; x < size.x / 2 + h; x += h * 1.2f) {
    const Vec2 a{x, y - h / 2}, b{x + h * 0.6f, y - h / 2}, d{x + h, y + h / 2}, e{x + h * 0.4f, y + h / 2};
    const Vec2 quad[] = {a, b, d, e};
    c.fillPolygon(quad, kStripe);
  }
  c.popClip();
}

void banner(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const Vec2 s = ctx.size;
  c.fillRect({0, 0}, s, kPaper);
  c.fillRect({0, s.y / 2 - 3}, {s.x, 6}, kInk);
  badge(c, {-s.x / 2 + s.y * 0.8f, 0}, s.y * 0.5f);
}

void screen(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const Vec2 s = ctx.size;
  c.fillRect({0, 0}, s, kBackdrop);
  c.fillRoundedRect({0, 0}, {s.x * 0.86f, s.y * 0.62f}, 48, kCard);
  stripes(c, s, s.y * 0.31f + 40, 60);
  stripes(c, s, -s.y * 0.31f - 40, 60);
  badge(c, {-s.x * 0.43f + 80, s.y * 0.31f - 55}, 60);
  // A "video" in the middle of the card: a play mark on a pale disc.
  c.fillCircle({0, 0}, 130, kPaper.withAlpha(0.25f));
  const Vec2 play[] = {{-40, -60}, {70, 0}, {-40, 60}};
  c.fillPolygon(play, kPaper);
}

void closeControl(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const float r = std::min(ctx.size.x, ctx.size.y) / 2;
  c.fillCircle({0, 0}, r, kPaper);
  c.strokeCircle({0, 0}, r * 0.92f, r * 0.08f, kInk);
  const float a = r * 0.42f;
  c.strokeLine({-a, -a}, {a, a}, r * 0.16f, kInk);
  c.strokeLine({-a, a}, {a, -a}, r * 0.16f, kInk);
}

// The skip control of a rewarded video: a pale pill with a dark rim and a
// skip mark at its right end; its "Skip" label is a text over the left part.
void skipControl(Canvas& c, const eng::PictureContext& ctx) {
  if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
  const Vec2 s = ctx.size;
  c.fillRoundedRect({0, 0}, s, s.y / 2, kInk);
  c.fillRoundedRect({0, 0}, {s.x - s.y * 0.12f, s.y * 0.88f}, s.y * 0.44f, kPaper);
  const float h = s.y * 0.22f;
  const float x = s.x / 2 - s.y * 0.62f;
  const Vec2 mark[] = {{x - h, -h}, {x + h * 0.6f, 0}, {x - h, h}};
  c.fillPolygon(mark, kInk);
  c.fillRect({x + h * 0.85f, 0}, {h * 0.35f, h * 2}, kInk);
}
}  // namespace

void registerAdCreative(eng::PictureLibrary& library) {
  addPicture(library, "ui/ad_banner", banner);
  addPicture(library, "ui/ad_screen", screen);
  addPicture(library, "ui/ad_close", closeControl);
  addPicture(library, "ui/ad_skip", skipControl);
}

}  // namespace content::art
