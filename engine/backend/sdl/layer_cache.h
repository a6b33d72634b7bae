#pragma once
// The SDL canvas's store of cached layers: the static parts of pictures kept
// as render-target textures at the pixel size they are shown at, so a big
// picture that does not change is filled once and then shown as one
// textured quad per frame.
//
// A layer is drawn with ordinary blending onto a transparent texture, which
// leaves premultiplied colour in it; it is therefore shown with a
// premultiplied blend mode, or its soft edges would come out dark. A
// renderer without render targets or custom blend modes (SDL's software
// renderer) gets no cache: supported() is false and layers are painted
// directly.
//
// A layer is kept by its name, its size, its scale and where it falls
// within a pixel (to a 64th), and rendered the second time it is asked for
// just so; the first time it is painted directly. So a picture that scales
// or slides in is painted as before while it moves, a still one is shown
// texel for pixel from its texture, and several copies of a picture each get
// theirs. The least recently used textures go first once the byte budget or
// the count is exceeded.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/render/affine2.h"

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace eng::sdl {

// How a layer lands on the target: the pixels its texture takes, the scale
// it is rendered at (signed: a y-down target flips y) and where its
// texture's corner falls within a pixel.
struct LayerShape {
  static constexpr int kPhaseSteps = 64;
  int width = 0;
  int height = 0;
  float scaleX = 1;
  float scaleY = 1;
  // In 64ths of a pixel, 0 to 63; 0 for a turned layer, -1 for a sprite
  // (shown resampled wherever it falls).
  int phaseX = 0;
  int phaseY = 0;
  // The phase as asked for the time the texture was rendered, exactly: a
  // still layer then matches painting to the last bit of the rasteriser.
  Vec2 exactPhase{};
};

class LayerCache {
 public:
  static constexpr std::size_t kDefaultBudgetBytes = std::size_t{48} << 20;
  static constexpr std::size_t kDefaultMaxLayers = 64;
  // Layers are kept at the size they are shown at, so what a frame needs
  // grows with the target: the busiest screen measured shows 1.85 targets'
  // worth of layers in one frame. From beginFrame() on, the budget is at
  // most this many targets' pixels, so a small window does not keep the
  // layers of every screen it ever showed.
  static constexpr std::size_t kTargetsKept = 3;

  struct Stats {
    std::size_t hits = 0;     // shown from a texture
    std::size_t renders = 0;  // rendered into a texture
    std::size_t painted = 0;  // painted directly: first seen, or no room
  };

  // Texture pixels [x0, x1) x [y0, y1); empty when x1 <= x0.
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  struct Layer {
    SDL_Texture* texture = nullptr;
    LayerShape shape;
    Affine2 unitsToTexture;  // picture units to texture pixels, as rendered
    // Where the layer came out fully opaque: shown there without blending,
    // which a software rasteriser does much faster.
    PixelBox opaque;
  };

  enum class Verdict {
    Show,    // the texture holds the layer: draw it
    Render,  // the texture is new: render the layer into it, then draw it
    Paint,   // no texture this time: paint the layer directly
  };
  struct Lookup {
    Verdict verdict = Verdict::Paint;
    Layer* layer = nullptr;  // set for Show and Render
  };

  // Textures are made for `renderer` and must be dropped before it is destroyed.
  explicit LayerCache(SDL_Renderer* renderer, std::size_t budgetBytes = kDefaultBudgetBytes,
                      std::size_t maxLayers = kDefaultMaxLayers);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // How a layer's texture is shown: blending its premultiplied texels, or
  // (where it is opaque) replacing what is under it.
  static void setBlending(SDL_Texture* texture, bool blend);

  // A failure when this renderer cannot keep layers: then every layer is painted.
  const Status& status() const { return status_; }
  bool supported() const { return status_.ok(); }
  // The newest texture that could not be made; ok while none has failed.
  const Status& lastFailure() const { return lastFailure_; }

  // The layer named `key` at `size` (picture units), wanted at `shape`.
  Lookup lookup(std::string_view key, Vec2 size, const LayerShape& shape);
  // Starts a frame: from now on, layers shown in the current frame keep
  // their textures until the next call (a new layer that finds no room is
  // painted instead), so every pass over one frame finds the same textures
  // and a frame with more layers than fit does not render them over and
  // over. Without calls, the least recently used go first, as ever.
  // The budget then follows the renderer's output size (kTargetsKept), and
  // what is kept beyond it goes.
  void beginFrame();
  // Forgets a layer whose rendering failed half-way.
  void discard(const Layer& layer);
  // Drops every texture (the renderer lost its targets, or the art changed).
  void clear();

  std::size_t layers() const { return textures_; }
  std::size_t bytes() const { return bytes_; }
  const Stats& stats() const { return stats_; }
  // The budget in force: the one given, or less for a small target.
  std::size_t budgetBytes() const { return frameBudget_; }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  // What a layer is kept under: its name, its size in picture units, its
  // scale (finely rounded) and its phase. `name` views the owning Entry's string.
  struct Key {
    std::string_view name;
    float width = 0;
    float height = 0;
    long long scaleX = 0;
    long long scaleY = 0;
    int phaseX = 0;
    int phaseY = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Without a texture, an entry remembers that its layer was asked for once.
  struct Entry {
    std::string name;
    Key key;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    Layer layer;
    std::uint64_t shownInFrame = 0;
  };
  using EntryList = std::list<Entry>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  static Key keyOf(std::string_view name, Vec2 size, const LayerShape& shape);
  static int onEvent(void* self, SDL_Event* event);
  bool makeTexture(Entry& entry, const LayerShape& shape);
  void dropTexture(Entry& entry);
  // Whether there is room for `bytes` more after dropping what may go.
  bool evictFor(std::size_t bytes, const Entry& keep);
  bool pinned(const Entry& entry) const { return pinning_ && entry.shownInFrame == frame_; }

  SDL_Renderer* renderer_;
  std::size_t budgetBytes_;
  std::size_t frameBudget_;  // budgetBytes_, or less for the frame's target
  std::size_t maxLayers_;
  std::uint64_t frame_ = 1;
  bool pinning_ = false;
  int maxTextureWidth_ = 0;  // 0: the renderer names no limit
  int maxTextureHeight_ = 0;
  Status status_ = Error{"layers", "not set up"};
  Status lastFailure_;
  std::atomic<bool> targetsLost_{false};
  bool watching_ = false;

  // Textures dropped since the last beginFrame(), destroyed there (see
  // target_texture.h: their storage is let go only with the window as target).
  std::vector<std::unique_ptr<SDL_Texture, TextureDeleter>> retired_;
  EntryList entries_;  // most recently used first
  std::unordered_map<Key, EntryList::iterator, KeyHash> index_;
  std::size_t textures_ = 0;
  std::size_t bytes_ = 0;
  Stats stats_;
};

}  // namespace eng::sdl
