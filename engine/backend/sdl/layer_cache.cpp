/*
 * Keeps layers as target textures in a list ordered by last use, with a hash index over it for
 * finding them. lookup() drives everything: it adds an entry on the first request, gets a texture
 * through makeTexture() and evictFor() on the next, and then answers Show. beginFrame() goes
 * before a frame's lookups, since it resets the budget, ends the last frame's pins and destroys
 * the textures dropped since the previous call. bytes_ and textures_ count what the entries hold,
 * so textures waiting in retired_ are already left out.
 */
#include "engine/backend/sdl/layer_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/backend/sdl/sdl_error.h"
#include "engine/backend/sdl/target_texture.h"

namespace eng::sdl {

namespace {

constexpr std::size_t kBytesPerPixel = 4;
// Entries remember sizes they were asked for even without a texture; keep
// that bookkeeping bounded too.
constexpr std::size_t kEntriesPerLayer = 4;

// Colour already multiplied by alpha: the source adds, the target keeps
// what the source leaves uncovered.
SDL_BlendMode premultipliedBlend() {
  // A white texel at half alpha is stored as 0.5; over black this gives 0.5, where ordinary
  // blending would multiply by alpha again and give 0.25.
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Widened before multiplying, so a large shape does not overflow int. Both sides must be positive,
// which lookup() checks first.
std::size_t bytesOf(const LayerShape& shape) {
  return static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height) *
         kBytesPerPixel;
}

// Scales this close draw the same to a thousandth of a pixel across a layer
// of a thousand.
long long roundedScale(float scale) { return std::llround(static_cast<double>(scale) * (1 << 20)); }

}  // namespace

void LayerCache::setBlending(SDL_Texture* texture, bool blend) {
  SDL_SetTextureBlendMode(texture, blend ? premultipliedBlend() : SDL_BLENDMODE_NONE);
}

void LayerCache::TextureDeleter::operator()(SDL_Texture* texture) const {
  SDL_DestroyTexture(texture);
}

std::size_t LayerCache::KeyHash::operator()(const Key& key) const {
  std::uint32_t w = 0, h = 0;
  std::memcpy(&w, &key.width, sizeof w);
  std::memcpy(&h, &key.height, sizeof h);
  std::size_t hash = std::hash<std::string_view>{}(key.name);
  // The two phases fold into one number: 3 and 5 give 3 * 64 + 5 = 197. A collision costs time
  // only, as the index still compares whole keys.
  for (const auto part : {static_cast<std::size_t>(w), static_cast<std::size_t>(h),
                          static_cast<std::size_t>(key.scaleX), static_cast<std::size_t>(key.scaleY),
                          static_cast<std::size_t>(key.phaseX * LayerShape::kPhaseSteps + key.phaseY)})
    hash ^= part * 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash;
}

// The exact phase is left out, so requests differing only in that share a texture. The key merely
// views `name`, which must outlive it.
LayerCache::Key LayerCache::keyOf(std::string_view name, Vec2 size, const LayerShape& shape) {
  return Key{name,         size.x,       size.y, roundedScale(shape.scaleX), roundedScale(shape.scaleY),
             shape.phaseX, shape.phaseY};
}

// status_ starts as a failure and turns to success on the last line, so each early return leaves
// the cache unsupported.
LayerCache::LayerCache(SDL_Renderer* renderer, std::size_t budgetBytes, std::size_t maxLayers)
    : renderer_(renderer),
      budgetBytes_(budgetBytes),
      frameBudget_(budgetBytes),
      maxLayers_(std::max<std::size_t>(maxLayers, 1)) {
  if (!renderer_) {
    status_ = Error{"layers", "no renderer"};
    return;
  }
  if (!SDL_RenderTargetSupported(renderer_)) {
    status_ = Error{"layers", "the renderer cannot draw into textures"};
    return;
  }
  // The software renderer makes target textures but knows only the fixed
  // blend modes: ask for the one the cache needs on a real texture.
  const std::unique_ptr<SDL_Texture, TextureDeleter> probe(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1));
  if (!probe) {
    status_ = sdlFailure("layers", "cannot make a target texture");
    return;
  }
  if (SDL_SetTextureBlendMode(probe.get(), premultipliedBlend()) != 0) {
    status_ = sdlFailure("layers", "no premultiplied blending");
    return;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
  }
  // Some renderers (Direct3D, a GL context lost on a phone going to the
  // background) drop what target textures hold: then every layer is redrawn.
  SDL_AddEventWatch(&LayerCache::onEvent, this);
  watching_ = true;
  status_ = Status::success();
}

LayerCache::~LayerCache() {
  if (watching_) SDL_DelEventWatch(&LayerCache::onEvent, this);
}

// SDL may call a watch from another thread, so this only raises an atomic flag; the next lookup()
// does the clearing.
int LayerCache::onEvent(void* self, SDL_Event* event) {
  if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
    static_cast<LayerCache*>(self)->targetsLost_ = true;
  return 0;
}

void LayerCache::beginFrame() {
  ++frame_;
  pinning_ = true;
  int width = 0, height = 0;
  frameBudget_ = budgetBytes_;
  // A 1080x1920 target gives 3 * 1080 * 1920 * 4 = 24,883,200 bytes, below the default 48 MiB. If
  // the size is unknown, the full budget stands.
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0)
    frameBudget_ = std::min(budgetBytes_, kTargetsKept * static_cast<std::size_t>(width) * height * 4);
  // Nothing is shown in the new frame yet: the least recently used go
  // until the rest fits (after a window was made smaller, say).
  for (auto it = entries_.rbegin(); it != entries_.rend() && bytes_ > frameBudget_; ++it) dropTexture(*it);
  for (auto& texture : retired_) destroyTargetTexture(renderer_, texture.release());
  retired_.clear();
}

// Layer pointers from earlier lookups dangle after this. First requests are forgotten too, so each
// layer is painted once more before it is rendered again.
void LayerCache::clear() {
  entries_.clear();
  index_.clear();
  textures_ = 0;
  bytes_ = 0;
}

LayerCache::Lookup LayerCache::lookup(std::string_view key, Vec2 size, const LayerShape& shape) {
  if (!status_ || shape.width <= 0 || shape.height <= 0) return {};
  if (targetsLost_.exchange(false)) clear();
  const bool fits = bytesOf(shape) <= frameBudget_ &&
                    (maxTextureWidth_ <= 0 || shape.width <= maxTextureWidth_) &&
                    (maxTextureHeight_ <= 0 || shape.height <= maxTextureHeight_);
  if (!fits) {
    ++stats_.painted;
    return {};
  }

  auto found = index_.find(keyOf(key, size, shape));
  if (found == index_.end()) {
    // Seen once: it may be moving or scaling, so paint it and remember it.
    if (index_.size() >= maxLayers_ * kEntriesPerLayer) {
      // The limit is at least four, so the list has a last entry here. The index goes first
      // because its key views the entry's own name.
      Entry& oldest = entries_.back();
      dropTexture(oldest);
      index_.erase(oldest.key);
      entries_.pop_back();
    }
    Entry& entry = entries_.emplace_front();
    entry.name.assign(key);
    // Built from the entry's copy of the name, not the caller's view; list nodes stay put, so the
    // view and the stored iterator remain valid.
    entry.key = keyOf(entry.name, size, shape);
    index_.emplace(entry.key, entries_.begin());
    ++stats_.painted;
    return {};
  }
  entries_.splice(entries_.begin(), entries_, found->second);
  Entry& entry = *found->second;
  if (entry.texture) {
    entry.shownInFrame = frame_;
    ++stats_.hits;
    return {Verdict::Show, &entry.layer};
  }
  if (!makeTexture(entry, shape)) {
    ++stats_.painted;
    return {};
  }
  entry.shownInFrame = frame_;
  ++stats_.renders;
  return {Verdict::Render, &entry.layer};
}

// Without this, the next lookup() would answer Show for a half-drawn texture. The entry stays, so
// that lookup renders afresh.
void LayerCache::discard(const Layer& layer) {
  for (Entry& entry : entries_) {
    if (&entry.layer == &layer) {
      dropTexture(entry);
      return;
    }
  }
}

bool LayerCache::makeTexture(Entry& entry, const LayerShape& shape) {
  if (!evictFor(bytesOf(shape), entry)) return false;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture(SDL_CreateTexture(
      renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, shape.width, shape.height));
  if (!texture) {
    lastFailure_ = sdlFailure("layers", "cannot make a texture of " + std::to_string(shape.width) + "x" +
                      std::to_string(shape.height));
    return false;
  }
  if (SDL_SetTextureBlendMode(texture.get(), premultipliedBlend()) != 0) {
    lastFailure_ = sdlFailure("layers", "cannot set a texture's blending");
    return false;
  }
  // Totals change only after both SDL calls succeeded. The layer's unitsToTexture and opaque box
  // are not touched here and keep their earlier values.
  entry.layer.texture = texture.get();
  entry.layer.shape = shape;
  entry.texture = std::move(texture);
  ++textures_;
  bytes_ += bytesOf(shape);
  return true;
}

void LayerCache::dropTexture(Entry& entry) {
  if (!entry.texture) return;
  retired_.push_back(std::move(entry.texture));
  entry.layer.texture = nullptr;
  --textures_;
  // Relies on layer.shape being unchanged since makeTexture() added the same amount.
  bytes_ -= bytesOf(entry.layer.shape);
}

// Goes from the least recently used forwards, skipping pinned layers. It can drop some and still
// return false; those stay dropped.
bool LayerCache::evictFor(std::size_t bytes, const Entry& keep) {
  const auto room = [&] { return bytes_ + bytes <= frameBudget_ && textures_ < maxLayers_; };
  for (auto it = entries_.rbegin(); it != entries_.rend() && !room(); ++it) {
    if (&*it != &keep && !pinned(*it)) dropTexture(*it);
  }
  return room();
}

}  // namespace eng::sdl
