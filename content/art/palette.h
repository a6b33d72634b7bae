#pragma once
// The game's colours, shared by the home and game scenes so every screen
// reads as one product: saturated candy hues with one deep ink for outlines.
#include "content/art/paint_kit.h"

namespace content::art {

// The outline and shadow ink of all UI: a deep violet navy rather than black,
// which keeps outlines rich on saturated colours.
inline constexpr Color kInk = hex(0x2A1B4D);
inline constexpr Color kShadow = hex(0x1A0F33, 90);
inline constexpr Color kWhite = hex(0xFFFFFF);
inline constexpr Color kGloss = hex(0xFFFFFF, 95);

inline constexpr Color kGoldLight = hex(0xFFF3A6);
inline constexpr Color kGold = hex(0xFFC928);
inline constexpr Color kGoldDark = hex(0xD98612);

inline constexpr Color kCream = hex(0xFFF8EC);
inline constexpr Color kCreamDark = hex(0xF6DFC0);

// One glossy body colour: the lit top, the main face, the lower lip.
struct Hue {
  Color light;
  Color base;
  Color dark;
};

inline constexpr Hue kGreen{hex(0x8DF04F), hex(0x3CC41E), hex(0x1E8A10)};
inline constexpr Hue kOrange{hex(0xFFCF4A), hex(0xFF9018), hex(0xC2560A)};
inline constexpr Hue kBlue{hex(0x6BD3FF), hex(0x2389F0), hex(0x1050B0)};
inline constexpr Hue kRed{hex(0xFF8A80), hex(0xEE3B45), hex(0xA81A2C)};
inline constexpr Hue kPurple{hex(0xD49BFF), hex(0x9046F0), hex(0x5A1FB0)};
inline constexpr Hue kGrey{hex(0xEEF1F6), hex(0xA7B0C2), hex(0x646E86)};
inline constexpr Hue kTeal{hex(0x7DF2E0), hex(0x1FC4B4), hex(0x0D8078)};
inline constexpr Hue kPink{hex(0xFFA8D8), hex(0xFF5AAE), hex(0xC22A7C)};
inline constexpr Hue kYellow{hex(0xFFF07A), hex(0xFFD21F), hex(0xD99A0A)};
inline constexpr Hue kNavy{hex(0x4A4F8C), hex(0x2C2F63), hex(0x171A40)};

}  // namespace content::art
