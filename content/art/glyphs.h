#pragma once
// The white symbols on icon buttons and badges, drawn in a 100 x 100 box.
#include "content/art/paint_kit.h"

namespace content::art {

enum class Glyph {
  Home,
  Settings,
  Play,
  Levels,
  Store,
  Smile,
  Leaderboard,
  Achievement,
  Privacy,
  Close,
  Retry,
  Video,
  Lock,
  Sound,
  Music,
  Vibration,
  Check,
};

// Draws `glyph` centred on `centre`, `size` units across, in `color`;
// `cutout` fills the holes (a door, a keyhole) and is usually the colour of
// the face underneath. A shadow, a darker shade of `cutout`, is drawn under it.
void drawGlyph(Canvas& c, Glyph glyph, Vec2 centre, float size, Color color, Color cutout);

}  // namespace content::art
