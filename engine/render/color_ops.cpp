#include "engine/render/color_ops.h"

#include <algorithm>

namespace eng {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Color mix(Color a, Color b, float t) {
  const float k = clamp01(t);
  return {channel(lerp(a.r, b.r, k)), channel(lerp(a.g, b.g, k)), channel(lerp(a.b, b.b, k)),
          channel(lerp(a.a, b.a, k))};
}

Color lighter(Color c, float t) { return mix(c, Color{255, 255, 255, c.a}, t); }

Color darker(Color c, float t) { return mix(c, Color{0, 0, 0, c.a}, t); }

Color multiply(Color a, Color b) {
  // To the nearest step like the rest: truncating would darken every tint by
  // up to a step, and a half-lit channel (1 x 128) would go out altogether.
  auto mul = [](std::uint8_t p, std::uint8_t q) { return static_cast<std::uint8_t>((p * q + 127) / 255); };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

Color fade(Color c, float alpha01) { return {c.r, c.g, c.b, channel(c.a * clamp01(alpha01))}; }

}  // namespace eng
