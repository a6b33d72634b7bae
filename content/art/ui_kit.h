#pragma once
// The recurring pieces of the interface look: glossy 3D bodies (buttons,
// tiles, badges), ribbons, the gold coin and the small video badge. Each one
// fits inside the rectangle or circle it is given, shadow included.
#include "content/art/palette.h"

namespace content::art {

// Rounded box with drop shadow, ink outline, darker lower lip, lit gradient
// face and a gloss band across the top.
void glossyBox(Canvas& c, Vec2 centre, Vec2 size, float radius, const Hue& hue);
// The same look as a disc.
void glossyDisc(Canvas& c, Vec2 centre, float radius, const Hue& hue);
// A flat-faced rounded plate with outline and a soft inner gloss (panels, pills).
void outlinedPlate(Canvas& c, Vec2 centre, Vec2 size, float radius, float outline, Color top,
                   Color bottom, Color ink = kInk);
// A banner ribbon: a raised band with folded, notched tails at both ends.
void ribbon(Canvas& c, Vec2 centre, Vec2 size, const Hue& hue);
// A gold coin with rim, embossed star and shine.
void drawCoin(Canvas& c, Vec2 centre, float radius);
// A small disc showing a screen with a play triangle: "watch a video".
void videoBadge(Canvas& c, Vec2 centre, float radius);
// Polygon through `points` (star-shaped around `hub`), with an ink outline of `outline`.
void outlinedFan(Canvas& c, Vec2 hub, std::span<const Vec2> points, float outline, Color fill,
                 Color ink = kInk);

}  // namespace content::art
