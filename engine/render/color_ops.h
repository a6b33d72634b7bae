#pragma once
// Colour arithmetic shared by the painters and the backends: one rounding
// rule (to the nearest step) everywhere, so a shade computed in the art and
// one computed while drawing agree.
#include <cstdint>

#include "engine/core/math.h"

namespace eng {

// 0xRRGGBB with an optional alpha byte.
constexpr Color hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
  return {static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
          static_cast<std::uint8_t>(rgb & 0xFF), alpha};
}

// Channel-wise blend, alpha included; t is held to 0..1.
Color mix(Color a, Color b, float t);
Color lighter(Color c, float t);
Color darker(Color c, float t);
// Channel-wise product; the tint rule of every painter.
Color multiply(Color a, Color b);
// Scales the existing alpha by alpha01 (held to 0..1), so a colour that is
// already translucent keeps its own share.
Color fade(Color c, float alpha01);

}  // namespace eng
