// Cached layers: a still picture kept as a texture at its on-screen pixel
// size and shown as one quad (see LayerCache for when each is rendered).
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/look_hash.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/platform/browser.h"

namespace eng::sdl {

namespace {

// Room around a layer for the feather of shapes on its edge and for the
// sub-pixel shift that puts its texture on whole screen pixels.
constexpr int kLayerMarginPixels = 2;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A turned layer is resampled wherever it is shown, so it need not be
// rendered at its map's scale to the last bit: the length of a turned unit
// comes out a few parts in ten million apart from one turn to the next,
// and the cache, which tells layers apart by their scale to a millionth,
// would take the same layer at a new angle for a new one and render it
// again. Rounded to a 4096th it stays one layer.
float turnedScale(float scale) { return std::round(scale * 4096.0f) / 4096.0f; }

}  // namespace

void SdlCanvas::cachedLayer(std::string_view key, Vec2 size,
                            const std::function<void(Canvas&)>& paint) {
  keptLayer(key, size, paint, false);
}

void SdlCanvas::cachedOutlinedLayer(std::string_view key, Vec2 size, std::span<const Vec2> outline,
                                    const std::function<void(Canvas&)>& paint) {
  keptLayer(key, size, paint, false, std::nullopt, outline);
}

void SdlCanvas::cachedSprite(std::string_view key, Vec2 size,
                             const std::function<void(Canvas&)>& paint) {
  keptLayer(key, size, paint, true);
}

void SdlCanvas::cachedScalingLayer(std::string_view key, Vec2 size, Vec2 scale,
                                   const std::function<void(Canvas&)>& paint) {
  // At rest it is a still layer like any other, shown texel for pixel.
  if (scale.x == 1 && scale.y == 1 && state_.opacity >= 1) {
    keptLayer(key, size, paint, false);
    return;
  }
  keptLayer(key, size, paint, true, scale);
}

void SdlCanvas::keptLayer(std::string_view key, Vec2 size, const std::function<void(Canvas&)>& paint,
                          bool sprite, std::optional<Vec2> shownScale, std::span<const Vec2> outline) {
  if (!paint || clippedAway()) return;
  const Vec2 scaled = shownScale.value_or(Vec2{1, 1});
  // Painted where it is not kept: at the scale it is shown at.
  const auto direct = [&] {
    if (!shownScale) {
      paint(*this);
      return;
    }
    push();
    scale(scaled);
    paint(*this);
    pop();
  };
  // A layer under partial opacity would fade as one sheet, not shape by
  // shape as painting does (unless asked for as a scaling one, which fades
  // so); layers inside layers are simply part of the outer one.
  if (!layerCaching_ || inLayer_ || key.empty() || (state_.opacity < 1 && !shownScale) || !layers_.supported() ||
      !(std::isfinite(scaled.x) && std::isfinite(scaled.y))) {
    direct();
    return;
  }
  const Affine2& m = state_.transform;
  const bool upright = m.b == 0 && m.c == 0;
  // Upright layers are rendered in the map they are shown in; turned ones
  // unturned at the same scale, and turned as a whole when shown.
  const float flip = m.determinant() < 0 ? -1.0f : 1.0f;
  const Affine2 linear = upright ? Affine2{m.a, 0, 0, m.d, 0, 0}
                                 : Affine2{turnedScale(m.scaleX()), 0, 0, flip * turnedScale(m.scaleY()), 0, 0};
  const float pixelsWide = std::abs(linear.a * size.x);
  const float pixelsHigh = std::abs(linear.d * size.y);
  if (!(pixelsWide >= 1 && pixelsHigh >= 1) || !std::isfinite(pixelsWide * pixelsHigh)) {
    direct();
    return;
  }
  LayerShape shape{static_cast<int>(std::ceil(pixelsWide)) + 2 * kLayerMarginPixels,
                   static_cast<int>(std::ceil(pixelsHigh)) + 2 * kLayerMarginPixels, linear.a,
                   linear.d};
  if (upright) {
    // Where the texture's corner falls within a pixel. Rendered for that
    // place, the texture is shown texel for pixel, as sharp as painting.
    const Vec2 corner = m.apply({0, 0}) - Vec2{static_cast<float>(shape.width) / 2,
                                              static_cast<float>(shape.height) / 2};
    const auto steps = [](float v) {
      const float fraction = v - std::floor(v);
      return static_cast<int>(std::lround(fraction * LayerShape::kPhaseSteps)) % LayerShape::kPhaseSteps;
    };
    shape.phaseX = sprite ? -1 : steps(corner.x);
    shape.phaseY = sprite ? -1 : steps(corner.y);
    shape.exactPhase = {corner.x - std::floor(corner.x), corner.y - std::floor(corner.y)};
  }
  const LayerCache::Lookup found = layers_.lookup(key, size, shape);
  if (found.verdict == LayerCache::Verdict::Paint) {
    direct();
    return;
  }
  if (found.verdict == LayerCache::Verdict::Render && !renderLayer(*found.layer, size, linear, paint)) {
    layers_.discard(*found.layer);
    direct();
    return;
  }
  drawLayer(*found.layer, layerLook(key, found.layer->shape), scaled, outline);
}

// The key names everything the layer's look depends on but its shape,
// and the shape is the one the texture was rendered for.
std::uint64_t SdlCanvas::layerLook(std::string_view key, const LayerShape& kept) {
  return LookHash()
      .add(key)
      .add(kept.width)
      .add(kept.height)
      .add(kept.scaleX)
      .add(kept.scaleY)
      .add(kept.phaseX)
      .add(kept.phaseY)
      .add(kept.exactPhase.x)
      .add(kept.exactPhase.y)
      .value();
}

bool SdlCanvas::renderLayer(LayerCache::Layer& layer, Vec2 size, const Affine2& linear,
                            const std::function<void(Canvas&)>& paint) {
  const bool upright = state_.transform.b == 0 && state_.transform.c == 0;
  const Vec2 centre = Vec2{static_cast<float>(layer.shape.width) / 2,
                           static_cast<float>(layer.shape.height) / 2} +
                      layer.shape.exactPhase;
  layer.unitsToTexture = Affine2::translation(centre) * linear;

  flush();
  SDL_Texture* const screen = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, layer.texture) != 0) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);

  // The layer starts from a clean state in texture pixels; the caller's
  // state (its clip included) applies when the texture is shown.
  State outer = state_;
  std::vector<Saved> outerSaved;
  std::vector<std::optional<PixelRect>> outerClips;
  outerSaved.swap(saved_);
  outerClips.swap(clips_);
  state_ = State{layer.unitsToTexture, 1, 1, std::nullopt};
  clipKnown_ = false;
  inLayer_ = true;
  paint(*this);
  flush();
  inLayer_ = false;
  state_ = outer;
  saved_.swap(outerSaved);
  clips_.swap(outerClips);
  // In a browser a read-back waits for the GPU to draw everything sent so
  // far, a stall of the page per layer (the home screen's background alone
  // took 100 ms); and there blending is the GPU's, nearly free. So a layer
  // there is shown blended whole: the same pixels, without the wait.
  const bool findOpaque = upright && !eng::browser::kInBrowser;
  layer.opaque = findOpaque ? opaqueBox(size, layer.unitsToTexture) : LayerCache::PixelBox{};

  // Set once, never while draws of the texture wait to go out: SDL applies a
  // filter at once, and to the draws it has not yet sent as well. Upright
  // layers are shown texel for pixel; sprites and turned layers resampled.
  SDL_SetTextureScaleMode(layer.texture, upright && layer.shape.phaseX >= 0 ? SDL_ScaleModeNearest
                                                                             : SDL_ScaleModeLinear);
  const bool back = SDL_SetRenderTarget(renderer_, screen) == 0;
  clipKnown_ = false;  // each target keeps its own clip
  return back;
}

// The whole pixels inside the layer's rectangle, if every one of them came
// out opaque. Read back once per rendering, so a full-screen scene can be
// shown without blending every frame; read a strip of rows at a time, so a
// full-screen layer does not leave a screen-sized buffer behind.
LayerCache::PixelBox SdlCanvas::opaqueBox(Vec2 size, const Affine2& unitsToTexture) {
  const Vec2 a = unitsToTexture.apply(size * -0.5f), b = unitsToTexture.apply(size * 0.5f);
  LayerCache::PixelBox box{static_cast<int>(std::ceil(std::min(a.x, b.x))),
                           static_cast<int>(std::ceil(std::min(a.y, b.y))),
                           static_cast<int>(std::floor(std::max(a.x, b.x))),
                           static_cast<int>(std::floor(std::max(a.y, b.y)))};
  if (box.empty()) return {};
  constexpr int kStripPixels = 16 * 1024;  // 64 KiB
  const int w = box.x1 - box.x0;
  const int rows = std::clamp(kStripPixels / w, 1, box.y1 - box.y0);
  readBack_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(rows));
  for (int y = box.y0; y < box.y1; y += rows) {
    const int h = std::min(rows, box.y1 - y);
    const SDL_Rect rect{box.x0, y, w, h};
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), w * 4) != 0) return {};
    const auto strip = std::span(readBack_).first(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (std::any_of(strip.begin(), strip.end(), [](std::uint32_t pixel) { return (pixel >> 24) != 0xFF; })) return {};
  }
  return box;
}

void SdlCanvas::drawLayer(const LayerCache::Layer& layer, std::uint64_t content, Vec2 shownScale,
                          std::span<const Vec2> outline) {
  const Affine2 unitsToScreen = state_.transform.scaled(shownScale);
  const Affine2 toScreen = unitsToScreen * layer.unitsToTexture.inverse();
  const float w = static_cast<float>(layer.shape.width);
  const float h = static_cast<float>(layer.shape.height);
  Vec2 corners[] = {toScreen.apply({0, 0}), toScreen.apply({w, 0}), toScreen.apply({w, h}),
                    toScreen.apply({0, h})};
  // Layers are kept by their phase to a 64th of a pixel: closer than that
  // to the grid they were rendered on is on it.
  const auto whole = [](float v) { return std::abs(v - std::round(v)) < 0.02f; };
  const auto unit = [](float v) { return std::abs(v - 1) < 1e-4f; };
  // A sprite (a layer kept for no one place: a drifting cloud, say) goes to
  // the nearest whole pixel wherever it is. It is then shown texel for pixel,
  // and one that drifts a fraction of a pixel a frame draws the same frame
  // after frame until it reaches the next pixel, so those frames show nothing new.
  const bool sprite = layer.shape.phaseX < 0;
  const bool texelForPixel = unit(toScreen.a) && unit(toScreen.d) && std::abs(toScreen.b) < 1e-4f &&
                             std::abs(toScreen.c) < 1e-4f &&
                             (sprite || (whole(corners[0].x) && whole(corners[0].y)));
  if (texelForPixel) {
    const Vec2 snap{std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y};
    for (Vec2& p : corners) p = p + snap;
  }
  // The filter was chosen when the texture was rendered (see renderLayer):
  // a sprite that lands on whole pixels is sampled at texel centres, which
  // linear filtering shows as they are.
  // Premultiplied texels: opacity scales colour and alpha alike.
  const auto level = static_cast<Uint8>(std::lround(255 * clamp01(state_.opacity)));
  const Color tint{level, level, level, level};
  const auto addQuad = [&](float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    const int first = static_cast<int>(quads_.vertices.size());
    const Vec2 origin = corners[0];
    for (const Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
      quads_.vertices.push_back({origin + p, tint, {p.x / w, p.y / h}});
    quads_.indices.insert(quads_.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  if (texelForPixel && !layer.opaque.empty() && level == 255) {
    // The opaque inside replaces what is under it; only the rim blends.
    const LayerCache::PixelBox& o = layer.opaque;
    const auto x0 = static_cast<float>(o.x0), y0 = static_cast<float>(o.y0);
    const auto x1 = static_cast<float>(o.x1), y1 = static_cast<float>(o.y1);
    quads_.clear();
    addQuad(x0, y0, x1, y1);
    LayerCache::setBlending(layer.texture, false);
    // The corner is on a whole pixel, so the quad replaces whole pixels.
    const auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    nextCovers_ = PixelRect{px(corners[0].x + x0), px(corners[0].y + y0), px(corners[0].x + x1),
                            px(corners[0].y + y1)};
    submit(quads_, layer.texture, LookHash().add(content).add(1).value());
    nextCovers_.reset();
    quads_.clear();
    addQuad(0, 0, w, y0);
    addQuad(0, y1, w, h);
    addQuad(0, y0, x0, y1);
    addQuad(x1, y0, w, y1);
    LayerCache::setBlending(layer.texture, true);
    submit(quads_, layer.texture, LookHash().add(content).add(2).value());
    return;
  }
  if (!texelForPixel && outline.size() >= 3) {
    // Resampled anyway, it is shown through its outline, a fan of the same
    // map: the same pixels as its rectangle, within a box that hugs it.
    quads_.clear();
    for (const Vec2 p : outline) {
      const Vec2 texel = layer.unitsToTexture.apply(p);
      quads_.vertices.push_back({unitsToScreen.apply(p), tint, {texel.x / w, texel.y / h}});
    }
    for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i)
      quads_.indices.insert(quads_.indices.end(), {0, i, i + 1});
    submit(quads_, layer.texture, LookHash().add(content).add(5).value());
    return;
  }
  quads_.vertices.assign({{corners[0], tint, {0, 0}}, {corners[1], tint, {1, 0}},
                          {corners[2], tint, {1, 1}}, {corners[3], tint, {0, 1}}});
  quads_.indices.assign({0, 1, 2, 0, 2, 3});
  submit(quads_, layer.texture, LookHash().add(content).add(texelForPixel ? 3 : 4).value());
}

}  // namespace eng::sdl
