// Effects that animate from their age: the stop burst, the charge glow of a
// progress run, the celebrations of a win, the coin-burst glow, sun rays and
// the money popup. Every scattered detail comes from hash01, so a frame at a
// given age always looks the same.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/art/picture_registry.h"
#include "content/art/ui_kit.h"

namespace content::art {

namespace {

// Shared by the confetti and the fireworks, which wrap their index by the array's size, so colours
// can be added or removed here alone.
constexpr std::array<Color, 6> kParty{hex(0xFF4B6E), hex(0xFFD21F), hex(0x3CC41E),
                                      hex(0x2DA8FF), hex(0xB45CFF), hex(0xFF9018)};

// Negative ages count as zero. The fireworks rely on this, because they convert a cycle number
// made from the age to an unsigned integer.
float ageOf(const eng::PictureContext& ctx) { return static_cast<float>(std::max(ctx.age, 0.0)); }

// A one-shot burst that lasts one second of age and then draws nothing; the other effects here
// keep drawing for as long as they are asked to.
void stardust(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {400, 400});
  if (!box.visible()) return;
  const float t = ageOf(ctx);
  if (t >= 1) return;
  const float out = easeOutCubic(t);
  c.fillCircle({0, 0}, 30 + 70 * t, fade(kGoldLight, 0.65f * (1 - t) * (1 - t)));
  // The ring eases out from radius 40 to 180 while its width shrinks from 12 to nothing, so it
  // thins away as it fades.
  fillRing(c, {0, 0}, 40 + 140 * out, 40 + 140 * out + 12 * (1 - t), fade(kWhite, 0.8f * (1 - t)));
  const float alpha = 1 - smoothstep(0.55f, 1.0f, t);
  constexpr std::array<Color, 4> kTones{hex(0xFFE45C), hex(0xFFFFFF), hex(0xFF8AD8), hex(0x7FE8FF)};
  for (int i = 0; i < 14; ++i) {
    const auto seed = static_cast<std::uint32_t>(i);
    // Pieces are 25.7 degrees apart and the jitter is scaled by 18, less than that spacing, so the
    // circle stays filled without looking regular.
    const float a = static_cast<float>(i) * (360.0f / 14) + hash01(seed) * 18;
    // The offsets 40 and 80 keep the seeds for reach and size apart from those for the angle,
    // which run from 0 to 13.
    const float reach = 110 + 70 * hash01(seed + 40);
    const Vec2 at = polar(a, reach * out);
    const float size = (14 + 14 * hash01(seed + 80)) * (1 - 0.6f * t);
    const float spin = (i % 2 == 0 ? 1 : -1) * t * 260;
    const Color tone = fade(kTones[i % kTones.size()], alpha);
    c.fillCircle(polar(a, reach * out * 0.55f), 3.5f * (1 - t), fade(kWhite, alpha));
    if (i % 3 == 0) {
      fillSparkle(c, at, size * 1.2f, spin, tone);
    } else {
      fillStar(c, at, size, size * 0.45f, 5, spin, tone);
    }
  }
}

void magicCharge(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {600, 600});
  if (!box.visible()) return;
  const float age = ageOf(ctx);
  const float in = smoothstep(0, 0.35f, age);
  const float pulse = 0.5f + 0.5f * std::sin(age * 2 * kPi * 1.3f);
  SavedState saved(c);
  c.setOpacity(in);
  const float grow = 0.7f + 0.3f * easeOutBack(age / 0.5f);
  // Soft glow from stacked translucent discs: it does not change, so it is
  // painted once and kept, and grows in as one image; the small bright
  // core pulses over it.
  const std::array<float, 4> glow{270, 210, 150, 95};
  scalingLayer(c, "fx/magic_charge/glow", {0, 0}, {2 * glow[0], 2 * glow[0]}, {grow, grow}, [&](Canvas& layer) {
    for (std::size_t i = 0; i < glow.size(); ++i)
      layer.fillCircle({0, 0}, glow[i] * 0.98f, fade(hex(0x3FA9FF), 0.07f + 0.03f * static_cast<float>(i)));
  });
  c.scale({grow, grow});
  c.fillCircle({0, 0}, 50 + 8 * pulse, fade(hex(0xBFF0FF), 0.35f));
  // Swirling arcs, two rings turning against each other. Turning arcs:
  // from frame to frame only their ends change.
  for (int i = 0; i < 3; ++i) {
    const float a = age * 140 + 120.0f * static_cast<float>(i);
    c.fillTurningArc({0, 0}, 188, 200, a, a + 70, fade(hex(0x8FDCFF), 0.8f));
    c.fillTurningArc({0, 0}, 182, 206, a + 10, a + 50, fade(hex(0x3FA9FF), 0.35f));
    const float b = -age * 200 + 120.0f * static_cast<float>(i) + 60;
    c.fillTurningArc({0, 0}, 120, 128, b, b + 55, fade(hex(0xD8F6FF), 0.8f));
  }
  // Sparks on a tilted orbit: those behind are smaller and dimmer.
  for (int i = 0; i < 10; ++i) {
    const float a = (age * 150 + 36.0f * static_cast<float>(i)) * kPi / 180;
    const float depth = std::sin(a);
    const Vec2 at = rotated({std::cos(a) * 240, depth * 80}, 18);
    const float size = 11 + 6 * depth;
    fillSparkle(c, at, size * 1.6f, age * 90, fade(kWhite, 0.55f + 0.45f * depth));
    c.fillCircle(at, size * 0.5f, fade(hex(0x7FE8FF), 0.8f));
  }
  // Motes drifting up through the glow.
  for (int i = 0; i < 9; ++i) {
    const auto seed = static_cast<std::uint32_t>(i + 100);
    const float k = fract(age * (0.4f + 0.3f * hash01(seed)) + hash01(seed + 1));
    const Vec2 at{(hash01(seed + 2) - 0.5f) * 380, -200 + 400 * k};
    c.fillCircle(at, 4 + 4 * hash01(seed + 3), fade(hex(0xD8F6FF), std::sin(k * kPi) * 0.9f));
  }
}

// Drawn straight in the picture's own units rather than in a design box, so the pieces spread over
// an area of any shape; that is why the empty size is checked here.
void confetti(Canvas& c, const eng::PictureContext& ctx) {
  const float w = ctx.size.x, h = ctx.size.y;
  if (w <= 0 || h <= 0) return;
  const float age = ageOf(ctx);
  const float piece = std::min(w, h) * 0.05f + 4;
  const float in = smoothstep(0, 0.2f, age);
  for (int i = 0; i < 44; ++i) {
    // Each piece uses five seeds in a row, so stepping by 5 keeps neighbouring pieces from sharing
    // values.
    const auto seed = static_cast<std::uint32_t>(i * 5 + 7);
    const float period = 2.2f + 1.4f * hash01(seed);
    // The hashed offset starts the pieces at different heights, so the area is already filled at
    // age zero and the overall fade-in keeps them from appearing abruptly.
    const float k = fract(age / period + hash01(seed + 1));
    const float x = (hash01(seed + 2) - 0.5f) * w * 0.95f + std::sin(age * 2.3f + i) * piece * 1.5f;
    // Pieces fall from the top edge to 0.55 of the height below the centre, just past the bottom
    // edge, and have faded out by the time they wrap.
    const float y = h / 2 - k * h * 1.05f;
    const float flip = std::cos(age * (4 + 3 * hash01(seed + 3)) + i);
    const float spin = age * (120 + 200 * hash01(seed + 4)) * (i % 2 == 0 ? 1 : -1);
    const float alpha = in * smoothstep(0, 0.06f, k) * (1 - smoothstep(0.85f, 1.0f, k));
    const Color color = fade(kParty[i % kParty.size()], alpha);
    // Saved for each piece, so that its move, spin and squeeze do not carry over to the next one.
    SavedState saved(c);
    c.translate({x, y});
    c.rotate(spin);
    if (i % 4 == 3) {
      c.scale({1, 0.4f + 0.6f * std::fabs(flip)});
      c.fillCircle({0, 0}, piece * 0.45f, color);
    } else {
      // Narrowing by the cosine imitates a tumbling sheet; the floor of a quarter width keeps a
      // piece from vanishing when it is edge-on.
      c.scale({0.25f + 0.75f * std::fabs(flip), 1});
      c.fillRect({0, 0}, {piece, piece * 0.55f}, color);
      c.fillRect({0, piece * 0.12f}, {piece, piece * 0.14f}, fade(kWhite, alpha * 0.35f));
    }
  }
}

void fireworks(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {600, 600});
  if (!box.visible()) return;
  const float age = ageOf(ctx);
  constexpr float kCycle = 1.7f;
  for (int shell = 0; shell < 3; ++shell) {
    // Shells run a third of a cycle apart. At age zero the first is just launching, while the
    // other two are at 0.33 and 0.67 of their cycle and have already burst.
    const float local = age + static_cast<float>(shell) * kCycle / 3;
    const auto round = static_cast<std::uint32_t>(std::floor(local / kCycle));
    const float u = fract(local / kCycle);
    // The round number changes the seed every cycle, so a shell gets a new place and colour each
    // time. Four seeds are used per shell, and the step of 5 keeps the shells of one round apart.
    const auto seed = round * 17 + static_cast<std::uint32_t>(shell) * 5;
    const Vec2 burst{(hash01(seed) - 0.5f) * 380, 20 + hash01(seed + 1) * 200};
    // The remainder keeps the index inside the array even if the hash were to give exactly 1.
    const Color color = kParty[static_cast<std::size_t>(hash01(seed + 2) * kParty.size()) % kParty.size()];
    // The first quarter of the cycle, about 0.43 s, is the climb; it ends at the burst point,
    // where the explosion takes over.
    if (u < 0.25f) {
      const float k = u / 0.25f;
      const Vec2 from{burst.x * 0.8f, -300};
      const Vec2 at = from + (burst - from) * easeOutCubic(k);
      c.strokeLine(at, at + (from - at) * 0.12f, 5, fade(kGoldLight, 0.6f));
      c.fillCircle(at, 6, kWhite);
      continue;
    }
    const float v = (u - 0.25f) / 0.75f;
    const float out = easeOutCubic(v);
    const float alpha = 1 - smoothstep(0.5f, 1.0f, v);
    if (v < 0.18f) c.fillCircle(burst, 30 + 90 * v, fade(kWhite, 0.5f * (1 - v / 0.18f)));
    for (int i = 0; i < 16; ++i) {
      const float a = 22.5f * static_cast<float>(i) + hash01(seed + 3) * 20;
      const float reach = 150 * (i % 2 == 0 ? 1.0f : 0.78f);
      // The fall grows with the square of the time, as under gravity. The tail takes only 0.7 of
      // it, so the streaks tip downwards as they age.
      const Vec2 drop{0, -50 * v * v};
      const Vec2 tip = burst + polar(a, reach * out) + drop;
      const Vec2 tail = burst + polar(a, reach * out * 0.72f) + drop * 0.7f;
      c.strokeLine(tail, tip, 5 * (1 - v) + 1, fade(color, alpha * 0.8f));
      c.fillCircle(tip, 7 * (1 - v) + 2, fade(lighter(color, 0.45f), alpha));
    }
  }
}

void rays(Canvas& c, float spin, float radius, Color color, int count) {
  const float step = 360.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const float a = spin + step * static_cast<float>(i);
    // A wedge covers 0.44 of its step, so neighbours never overlap and a translucent colour stays
    // even. With 14 rays, each is about 11 degrees wide with gaps of about 14.
    c.fillTriangle({0, 0}, polar(a - step * 0.22f, radius), polar(a + step * 0.22f, radius), color);
  }
}

void coinBurstGlow(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {500, 500});
  if (!box.visible()) return;
  const float age = ageOf(ctx);
  // An overshooting ease can dip below zero, and a negative scale would draw the glow mirrored,
  // hence the lower limit.
  const float grow = std::max(easeOutBack(age / 0.4f), 0.0f);
  SavedState saved(c);
  c.scale({grow, grow});
  const float pulse = 0.5f + 0.5f * std::sin(age * 2 * kPi);
  rays(c, age * 40, 245, fade(kGoldLight, 0.35f), 14);
  // Fewer, shorter rays turn the other way at another speed, so the two sets keep crossing instead
  // of moving as one.
  rays(c, -age * 25 + 12, 200, fade(kGold, 0.3f), 10);
  const std::array<float, 3> glow{170, 120, 75};
  for (std::size_t i = 0; i < glow.size(); ++i) {
    c.fillCircle({0, 0}, glow[i] * (0.95f + 0.05f * pulse), fade(kGoldLight, 0.14f + 0.08f * i));
  }
  for (int i = 0; i < 8; ++i) {
    const float a = age * 70 + 45.0f * static_cast<float>(i);
    const float twinkle = 0.5f + 0.5f * std::sin(age * 6 + i * 1.7f);
    fillSparkle(c, polar(a, 150 + 40 * (i % 2)), 12 + 12 * twinkle, 0, fade(kWhite, 0.5f + 0.5f * twinkle));
  }
}

// One coin of the 5X burst: it pops out of the burst's flash, spins about
// its upright axis (its face narrows to the rim and widens again) and
// trails a soft gold glow, with a glint on the turn.
void flyingCoin(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {100, 100});
  if (!box.visible()) return;
  const float age = ageOf(ctx);
  const float pop = std::max(easeOutBack(age / 0.2f), 0.0f);
  const float flash = 1 - smoothstep(0, 0.3f, age);
  if (flash > 0) c.fillCircle({0, 0}, 24 + 22 * (1 - flash), fade(kWhite, 0.7f * flash));
  // Soft glow from stacked translucent discs, strongest at the coin.
  const float glowSize = std::min(pop, 1.0f);
  const std::array<float, 3> glow{48, 40, 33};
  for (std::size_t i = 0; i < glow.size(); ++i) c.fillCircle({0, 0}, glow[i] * glowSize, fade(kGold, 0.07f + 0.05f * i));
  constexpr float kTurnsPerSecond = 1.4f;
  const float turn = std::cos(age * 2 * kPi * kTurnsPerSecond);
  {
    // The squeeze is confined to this block, so the glint drawn afterwards keeps its proportions
    // while the coin narrows.
    SavedState saved(c);
    // A rocking turn, never edge-on: the burst's coins turn together, and
    // fifty of them thinning to a line at once would blink.
    c.scale({pop * (0.5f + 0.5f * std::abs(turn)), pop});
    drawCoin(c, {0, 0}, 40);
  }
  // Only the last tenth of the turn towards full face gives a glint: at 0.9 it is 0, at 0.95 it is
  // 0.5 and at 1 it is 1. This happens twice per turn.
  const float glint = std::max(0.0f, std::abs(turn) - 0.9f) * 10;
  if (glint > 0) fillSparkle(c, {18, 20}, 16 * glint * pop, age * 90, fade(kWhite, glint));
}

void sunRays(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {600, 600});
  if (!box.visible()) return;
  // Runs on the picture's time rather than its age. Sixteen rays are 22.5 degrees apart, so at 18
  // degrees per unit of time the pattern repeats every 1.25.
  const float t = static_cast<float>(ctx.time);
  rays(c, t * 18, 300, fade(kGoldLight, 0.28f), 16);
  c.fillCircle({0, 0}, 170, fade(kGoldLight, 0.18f));
  c.fillCircle({0, 0}, 100, fade(kWhite, 0.18f));
}

void scorePopup(Canvas& c, const eng::PictureContext& ctx) {
  const DesignBox box(c, ctx.size, {320, 140});
  if (!box.visible()) return;
  // The label is drawn at full size from the first frame, so the pill must
  // back it at once: it pops from a little smaller rather than from nothing.
  const float age = ageOf(ctx);
  const float grow = age >= 0.25f ? 1.0f : 0.86f + 0.14f * std::max(easeOutBack(age / 0.25f), 0.0f);
  // The pill and its coin do not change but for the pop: one kept image,
  // shown at each frame's scale while it pops and as painted after.
  fittedScalingLayer(c, "fx/score_popup", {grow, grow}, [](Canvas& pill) {
    glossyBox(pill, {6, -4}, {296, 116}, 50, kGreen);
    drawCoin(pill, {-136, 36}, 34);
  });
}

}  // namespace

// The painters keep nothing between frames and work only from the context they are given, so one
// registered entry can serve several pictures at different ages.
void registerEffects(eng::PictureLibrary& library) {
  addPicture(library, "fx/stardust", stardust);
  addPicture(library, "fx/magic_charge", magicCharge);
  addPicture(library, "fx/confetti", confetti);
  addPicture(library, "fx/fireworks", fireworks);
  addPicture(library, "fx/coin_burst_glow", coinBurstGlow);
  addPicture(library, "fx/flying_coin", flyingCoin);
  addPicture(library, "fx/rays", sunRays);
  addPicture(library, "fx/score_popup", scorePopup);
}

}  // namespace content::art
