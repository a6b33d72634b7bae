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
  return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
          static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

Color fade(Color c, float alpha01) { return {c.r, c.g, c.b, channel(c.a * clamp01(alpha01))}; }

}  // namespace eng
