#pragma once
// Building blocks of the background scenes. A Frame describes the picture's
// rectangle: positions are given as fractions of it (fx 0 = left edge,
// fy 0 = bottom edge) and sizes in u, one full-screen logical pixel scaled to
// the picture, so a small store thumbnail is the same scene in miniature.
#include <functional>
#include <initializer_list>
#include <string_view>

#include "content/art/paint_kit.h"

namespace content::art {

struct Frame {
  float w = 0;
  float h = 0;
  float u = 1;
  Vec2 at(float fx, float fy) const { return {(fx - 0.5f) * w, (fy - 0.5f) * h}; }
  float x(float fx) const { return (fx - 0.5f) * w; }
  float y(float fy) const { return (fy - 0.5f) * h; }
};

Frame frameOf(Vec2 size);

struct SkyStop {
  float fy;
  Color color;
};
// The still part of a scene between two heights (fractions of the frame),
// as one cached layer: `paint` draws in the frame's coordinates; what it
// draws above fyHigh or below fyLow is cut. Whatever moves is painted
// around it, each in its turn: under it before, over it after.
void stillBand(Canvas& c, const Frame& f, std::string_view key, float fyLow, float fyHigh,
               const std::function<void(Canvas&)>& paint);

// Vertical multi-stop gradient over the whole frame, stops from top to bottom.
void skyGradient(Canvas& c, const Frame& f, std::initializer_list<SkyStop> stops);
// Solid ground from the bottom edge up to fyTop.
void groundBand(Canvas& c, const Frame& f, float fyTop, Color color);
// A rounded hill whose crest is at (fx, fyTop), `width` and `height` in u,
// filled solid down to the bottom edge.
void hill(Canvas& c, const Frame& f, float fx, float fyTop, float width, float height, Color color);
// A sun or moon with a soft halo.
void glowingDisc(Canvas& c, Vec2 centre, float radius, Color disc, Color halo);
// A puffy cloud `scale` u across about 300 at scale 1.
void cloud(Canvas& c, Vec2 centre, float scale, Color body, Color shade);
// Horizontal position that drifts with time and wraps around the frame.
float drift(const Frame& f, float time, float speedU, float startFx, float marginU);
void pineTree(Canvas& c, Vec2 base, float height, Color leaves, Color trunk, bool snowy);
void roundTree(Canvas& c, Vec2 base, float size, Color leaves, Color shade, Color trunk);
// Twinkling stars scattered above fyMin.
void starField(Canvas& c, const Frame& f, int count, std::uint32_t seed, float time, float fyMin,
               Color color);
// Small flowers or pebbles scattered in a band of the ground.
void speckles(Canvas& c, const Frame& f, int count, std::uint32_t seed, float fyLow, float fyHigh,
              float radius, std::initializer_list<Color> colors);

}  // namespace content::art
