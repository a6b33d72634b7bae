#pragma once
// Geometry of "meter/gauge" that other parts of the game may lean on. The
// picture is square and the arrow's pivot is its centre; radii are fractions
// of the picture's side.
namespace content::art {

// The ring of coloured zone bands.
inline constexpr float kGaugeBandInner = 0.236f;
inline constexpr float kGaugeBandOuter = 0.418f;

}  // namespace content::art
