#pragma once
// The Canvas over an SDL_Renderer. Every shape becomes triangles (see
// Tessellator) for SDL_RenderGeometry in the current affine map, so rotated
// and scaled objects draw true. Text is a textured quad from the FontCache.
//
// The class is spread over four files by what changes them: the state,
// clips and shapes (sdl_canvas.cpp), the calls to the renderer and the
// redraw of damaged rectangles (sdl_canvas_damage.cpp), text
// (sdl_canvas_text.cpp) and cached layers (sdl_canvas_layers.cpp).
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
#include <utility>
#include <vector>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/layer_cache.h"
#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/render/affine2.h"
#include "engine/render/canvas.h"
#include "engine/render/tessellator.h"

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

  // A failure without a renderer or when the font could not be opened
  // (shapes still draw then; text does not).
  Status status() const;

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
  void fillTurningArc(Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
                      float toDegrees, Color color) override;
  void fillPolygon(std::span<const Vec2> convexPoints, Color color) override;
  void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) override;
  void fillStarPolygon(Vec2 centre, std::span<const Vec2> outline, Color color) override;
  void strokeLine(Vec2 from, Vec2 to, float width, Color color) override;
  void strokeCircle(Vec2 center, float radius, float width, Color color) override;
  void text(std::string_view utf8, Vec2 at, const TextStyle& style) override;
  float textWidth(std::string_view utf8, float size) override;

  // The clip is the bounding box of the rectangle in target pixels.
  void pushClip(Vec2 center, Vec2 size) override;
  void popClip() override;

  void cachedLayer(std::string_view key, Vec2 size,
                   const std::function<void(Canvas&)>& paint) override;
  void cachedOutlinedLayer(std::string_view key, Vec2 size, std::span<const Vec2> outline,
                           const std::function<void(Canvas&)>& paint) override;
  void cachedSprite(std::string_view key, Vec2 size,
                    const std::function<void(Canvas&)>& paint) override;
  void cachedScalingLayer(std::string_view key, Vec2 size, Vec2 scale,
                          const std::function<void(Canvas&)>& paint) override;
  // Off: every layer is painted directly (to compare, or to measure).
  void setLayerCaching(bool on) { layerCaching_ = on; }
  bool layerCaching() const { return layerCaching_; }
  const LayerCache& layerCache() const { return layers_; }

  // What reached the renderer since the canvas was made: calls (geometry
  // and copies) and their triangles (the rasteriser's cost grows with
  // both); the changes of clip, and of texture (or its blending), from one
  // call to the next; and the calls that changed either: a software
  // rasteriser keeps a copy of its whole state for each within a frame.
  struct DrawStats {
    std::size_t calls = 0;
    std::size_t triangles = 0;
    std::size_t clipChanges = 0;
    std::size_t textureChanges = 0;
    std::size_t stateChanges = 0;
  };
  const DrawStats& drawStats() const { return drawStats_; }
  void clearLayerCache() { layers_.clear(); }

  struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const PixelRect& o) const {
      return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
  };
  // One thing that reached the target: what it looks like, as a hash of its
  // vertices, texture content and clip, the pixels it may touch, and those
  // it replaces whole whatever was under them (an opaque layer shown texel
  // for pixel without blending; empty for anything blended). `order`
  // numbers the frame's draws, listed or not, the same in every pass.
  //
  // A long thin shape (an arc, a ring, a stroke) may also list `parts`: the
  // boxes of runs of its triangles, which together hold every pixel it
  // touches but far fewer than its bounds (an arc's box holds the whole
  // circle's middle). Where it changes, only those are redrawn.
  struct DrawnItem {
    std::uint64_t look = 0;
    PixelRect bounds;
    PixelRect covers;
    std::size_t order = 0;
    std::uint32_t firstPart = 0, partCount = 0;  // in SurveyedFrame::parts
  };
  struct SurveyedFrame {
    std::vector<DrawnItem> items;
    std::vector<PixelRect> parts;
    void clear() {
      items.clear();
      parts.clear();
    }
  };

  // Surveying: what would be drawn is listed in surveyed() instead of being
  // sent to the renderer (layers and text are still made ready), and held:
  // sendSurveyed() sends it, to a frame's damaged rectangles, as often as
  // asked until the frame ends. endFrame() goes back to plain drawing. `andDraw`: the survey draws as it lists (a
  // frame drawn whole anyway).
  void beginSurvey(bool andDraw = false);
  // Starts a frame of the target (see LayerCache::beginFrame and
  // FontCache::beginFrame).
  void beginFrame() {
    layers_.beginFrame();
    fonts_.beginFrame();
  }
  void endFrame();
  const SurveyedFrame& surveyed() const { return surveyed_; }
  // Trades the survey for `other` (whose storage the next survey reuses).
  void swapSurveyed(SurveyedFrame& other) { std::swap(surveyed_, other); }
  // While set, everything drawn is cut to these rectangles; empty: no cut.
  // The draws are held and go out when the damage is set again (or at
  // endFrame()), rectangle by rectangle: each rectangle's draws in order
  // under one clip, those that share a texture in one call. `shownFrom`, one per
  // rectangle: draws of a lower order are hidden there (under an opaque
  // layer, or already in a copy of the still scene) and are not sent to it;
  // none given, every draw is. `shownBefore`, one per rectangle: draws of
  // this order or higher are not sent to it (to paint only the still part
  // of a frame); none given, no limit. `regions`, one per rectangle: the
  // rectangles of one region tile its bounding box exactly (the pieces of
  // one damaged rectangle), and a draw shown alike in all of them that it
  // meets goes to the region once, under the region's clip; none given,
  // each rectangle is a region of its own.
  void setDamage(std::vector<PixelRect> rects, std::vector<std::size_t> shownFrom = {},
                 std::vector<std::size_t> shownBefore = {}, std::vector<std::size_t> regions = {});
  // Sends what the survey since beginSurvey() held to these rectangles, as
  // setDamage() and a pass would (the same arguments), and keeps it for
  // another call: the still scene into its texture, say, then the frame.
  void sendSurveyed(std::vector<PixelRect> rects, std::vector<std::size_t> shownFrom = {},
                    std::vector<std::size_t> shownBefore = {}, std::vector<std::size_t> regions = {});
  // Copies these rectangles of `texture` onto the same places of the target,
  // texel for pixel, with the texture's blending (a kept still scene, say).
  // Each copy is its rectangle exactly, so all go out under no clip.
  void copyRects(SDL_Texture* texture, std::span<const PixelRect> rects);

 private:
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
  bool clippedAway() const { return state_.clip && state_.clip->empty(); }
  void applyClip(const std::optional<PixelRect>& clip);
  Pen pen() const { return Pen{state_.transform, state_.opacity}; }

  void drawTextImage(const TextImage& image, std::uint64_t content, Vec2 topLeft, float unitsPerPixel,
                     Color color);
  // The shape the tessellator has just built.
  void submitShape() { submit(shapes_.mesh(), nullptr); }
  // Plain shapes (no texture) are held to go out in one call; a textured
  // mesh goes out at once, after them.
  // `content` names what the texture shows (a texture may be reused for
  // something else later), for the survey.
  void submit(const Mesh& mesh, SDL_Texture* texture, std::uint64_t content = 0);
  void survey(const Mesh& mesh, std::uint64_t content, std::size_t order);
  void surveyParts(const Mesh& mesh, DrawnItem& item);
  // Where each shape of a draw starts in its indices, and its order.
  struct ShapeStart {
    std::size_t firstIndex = 0;
    std::size_t order = 0;
  };
  void draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
            const std::optional<PixelRect>& clip, std::span<const ShapeStart> shapes);
  // Adds to `out` the triangles of the shapes of order [from, before) that
  // reach into `rect`.
  static void trianglesMeeting(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                               std::span<const ShapeStart> shapes, std::size_t from, std::size_t before,
                               const PixelRect& rect, std::vector<int>& out);
  // A draw held under damage (see setDamage), in the held stores: its
  // indices already point into heldVertices_, its shapes' firstIndex counts
  // from its own first index.
  struct HeldDraw {
    SDL_Texture* texture = nullptr;
    int blendMode = 0;  // the texture's, when held (it may change before the draw goes out)
    std::optional<PixelRect> clip;
    PixelRect box;
    std::size_t firstIndex = 0, indexCount = 0;
    std::size_t firstShape = 0, shapeCount = 0;
  };
  void hold(SDL_Texture* texture, int blendMode, const std::vector<SDL_Vertex>& vertices,
            const std::vector<int>& indices, const std::optional<PixelRect>& clip,
            std::span<const ShapeStart> shapes, const PixelRect& box);
  void sendHeld();
  void replayHeld();
  void clearHeld();
  void takeDamage(std::vector<PixelRect> rects, std::vector<std::size_t> shownFrom,
                  std::vector<std::size_t> shownBefore, const std::vector<std::size_t>& regions);
  void groupRegions(const std::vector<std::size_t>& regions);
  // Counts a call's change of texture, and of state.
  void noteCall(SDL_Texture* texture, int blendMode, std::size_t clipChangesBefore);
  // One geometry call, with the counts kept in drawStats_.
  void send(SDL_Texture* texture, int blendMode, const std::optional<PixelRect>& clip,
            std::span<const SDL_Vertex> vertices, std::span<const int> indices);
  // `shownScale`: shown scaled by it (and faded as one sheet), kept at the
  // current units, resampled. `outline`: where it is shown resampled, shown
  // through that polygon (current units) rather than its rectangle.
  void keptLayer(std::string_view key, Vec2 size, const std::function<void(Canvas&)>& paint,
                 bool sprite, std::optional<Vec2> shownScale = std::nullopt,
                 std::span<const Vec2> outline = {});
  bool renderLayer(LayerCache::Layer& layer, Vec2 size, const Affine2& linear,
                   const std::function<void(Canvas&)>& paint);
  void drawLayer(const LayerCache::Layer& layer, std::uint64_t content, Vec2 shownScale = {1, 1},
                 std::span<const Vec2> outline = {});
  static std::uint64_t layerLook(std::string_view key, const LayerShape& kept);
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
  enum class Pass { Plain, Survey };
  Pass pass_ = Pass::Plain;
  bool surveyDraws_ = false;
  SurveyedFrame surveyed_;
  std::vector<PixelRect> damage_;
  std::vector<std::size_t> damageShownFrom_;
  std::vector<std::size_t> damageShownBefore_;
  // The damaged rectangles by region, in order of their first rectangle:
  // the region's box and its rectangles (indices into damage_).
  struct Region {
    PixelRect box;
    std::vector<std::size_t> rects;
  };
  std::vector<Region> regions_;
  // The order of the next draw of a survey or redraw, and the shapes
  // waiting in the batch.
  std::size_t drawOrder_ = 0;
  std::vector<ShapeStart> batchShapes_;
  // Set by an opaque layer for the one draw that replaces these pixels.
  std::optional<PixelRect> nextCovers_;

  // Reused between shapes so steady drawing does not allocate.
  Tessellator shapes_;
  Mesh quads_;                       // text and layer quads
  std::vector<SDL_Vertex> vertices_;  // a textured mesh as SDL takes it
  std::vector<std::uint32_t> readBack_;
  // Shapes waiting to go out in one call, all under batchClip_.
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  std::vector<int> cutIndices_;   // the triangles of a call to one damaged rectangle
  std::vector<int> drawIndices_;  // of one draw, on their way into it
  // Draws held under damage until they go out rectangle by rectangle.
  std::vector<HeldDraw> held_;
  std::vector<SDL_Vertex> heldVertices_;
  std::vector<int> heldIndices_;
  std::vector<ShapeStart> heldShapes_;
  // What the last call went out with, to count changes.
  SDL_Texture* sentTexture_ = nullptr;
  int sentBlend_ = -1;
  std::optional<PixelRect> batchClip_;
};

}  // namespace eng::sdl
