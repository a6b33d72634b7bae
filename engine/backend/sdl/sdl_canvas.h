#pragma once
// The Canvas over an SDL_Renderer. Every shape becomes triangles for
// SDL_RenderGeometry in the current affine map, so rotated and scaled
// objects draw true; a one-pixel ring fading to alpha 0 around each shape
// stands in for antialiasing. Text is a textured quad from the FontCache.
//
// cachedLayer() keeps a layer as a texture at its on-screen pixel size (see
// LayerCache) and shows it as one quad through the current map; where the
// renderer cannot do that, the layer is painted as usual.
//
// The scene renderer gives the canvas a base map (world units to target
// pixels, letterbox and y flip included) and then, per object, the object's
// map into the world through beginObject().
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/layer_cache.h"
#include "engine/core/math.h"
#include "engine/render/affine2.h"
#include "engine/render/canvas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng::sdl {

class FontCache;
struct TextImage;

class SdlCanvas final : public Canvas {
 public:
  // `fonts` must make its textures for the same renderer and outlive the canvas.
  SdlCanvas(SDL_Renderer* renderer, FontCache& fonts, const Affine2& worldToPixels = {});
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // False without a renderer or when the font could not be opened (shapes
  // still draw then; text does not). error() says why.
  bool ok() const;
  std::string error() const;

  void setBaseTransform(const Affine2& worldToPixels) { base_ = worldToPixels; }
  const Affine2& baseTransform() const { return base_; }

  // Starts one object's picture: the map becomes base * objectToWorld, the
  // opacity `opacity`, the clip none, and anything left pushed is dropped.
  void beginObject(const Affine2& objectToWorld, float opacity = 1);
  // Sends shapes still held for one geometry call to the renderer. Done at
  // the end of every outermost push/pop, at beginObject() and before any
  // texture is drawn; call it before reading the target otherwise.
  void flush();

  // Picture units to target pixels, as the next shape will use it.
  const Affine2& transform() const { return state_.transform; }
  float opacity() const { return state_.opacity; }

  // Canvas. push/pop save and restore the map, the opacity and the clip.
  // setOpacity() is relative to the opacity in force at the last push (or at
  // beginObject), so calling it twice does not compound.
  void push() override;
  void pop() override;
  void translate(Vec2 by) override;
  void rotate(float degreesCounterClockwise) override;
  void scale(Vec2 by) override;
  void setOpacity(float alpha01) override;

  void fillRect(Vec2 center, Vec2 size, Color color) override;
  void fillRoundedRect(Vec2 center, Vec2 size, float radius, Color color) override;
  void fillGradientRect(Vec2 center, Vec2 size, float radius, Color top, Color bottom) override;
  void fillCircle(Vec2 center, float radius, Color color) override;
  void fillEllipse(Vec2 center, Vec2 radii, Color color) override;
  void fillArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
               float toDegrees, Color color) override;
  void fillPolygon(std::span<const Vec2> convexPoints, Color color) override;
  void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) override;
  void strokeLine(Vec2 from, Vec2 to, float width, Color color) override;
  void strokeCircle(Vec2 center, float radius, float width, Color color) override;
  void text(std::string_view utf8, Vec2 at, const TextStyle& style) override;
  float textWidth(std::string_view utf8, float size) override;

  // The clip is the bounding box of the rectangle in target pixels.
  void pushClip(Vec2 center, Vec2 size) override;
  void popClip() override;

  void cachedLayer(std::string_view key, Vec2 size,
                   const std::function<void(Canvas&)>& paint) override;
  void cachedSprite(std::string_view key, Vec2 size,
                    const std::function<void(Canvas&)>& paint) override;
  // Off: every layer is painted directly (to compare, or to measure).
  void setLayerCaching(bool on) { layerCaching_ = on; }
  bool layerCaching() const { return layerCaching_; }
  const LayerCache& layerCache() const { return layers_; }

  // What reached the renderer since the canvas was made: geometry calls and
  // their triangles (the rasteriser's cost grows with both).
  struct DrawStats {
    std::size_t calls = 0;
    std::size_t triangles = 0;
  };
  const DrawStats& drawStats() const { return drawStats_; }
  void clearLayerCache() { layers_.clear(); }

 private:
  struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
  };
  struct State {
    Affine2 transform;
    float opacity = 1;
    float parentOpacity = 1;
    std::optional<PixelRect> clip;  // none: the whole target
  };
  struct Saved {
    State state;
    std::size_t clipDepth = 0;  // clips pushed before the push()
  };
  // One cross-section of a band (a ring, an arc, a stroked line): the
  // pixel-space points on its two sides.
  struct Station {
    Vec2 inner;
    Vec2 outer;
  };

  bool clippedAway() const { return state_.clip && state_.clip->empty(); }
  void applyClip(const std::optional<PixelRect>& clip);
  int segmentsFor(float radius, float sweepDegrees) const;

  void fillRoundedShape(Vec2 center, Vec2 size, float radius, Color top, Color bottom);
  void fillEllipsePoints(Vec2 center, Vec2 radii, Color color);
  void addArcStations(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                      float sweepDegrees, int segments);
  // The builders read the pixel-space outline in points_ (colours in
  // colors_, one per point or one for all) or the cross-sections in
  // stations_, and draw at once.
  void drawConvex();
  void drawBand(Color color, bool closed, bool featherInner);
  void drawTextImage(const TextImage& image, Vec2 topLeft, float unitsPerPixel, Color color);
  void submit(SDL_Texture* texture);
  void draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
            const std::optional<PixelRect>& clip);
  void keptLayer(std::string_view key, Vec2 size, const std::function<void(Canvas&)>& paint,
                 bool sprite);
  bool renderLayer(LayerCache::Layer& layer, Vec2 size, const Affine2& linear,
                   const std::function<void(Canvas&)>& paint);
  void drawLayer(const LayerCache::Layer& layer);
  LayerCache::PixelBox opaqueBox(Vec2 size, const Affine2& unitsToTexture);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  Affine2 base_;
  State state_;
  std::vector<Saved> saved_;
  std::vector<std::optional<PixelRect>> clips_;
  std::optional<PixelRect> appliedClip_;
  bool clipKnown_ = false;  // whether appliedClip_ mirrors the renderer
  LayerCache layers_;
  bool layerCaching_ = true;
  bool inLayer_ = false;  // painting into a layer's texture
  DrawStats drawStats_;

  // Reused between shapes so steady drawing does not allocate.
  std::vector<Vec2> points_;
  std::vector<Color> colors_;
  std::vector<Station> stations_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<std::uint32_t> readBack_;
  // Shapes waiting to go out in one call, all under batchClip_.
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  std::optional<PixelRect> batchClip_;
};

}  // namespace eng::sdl
