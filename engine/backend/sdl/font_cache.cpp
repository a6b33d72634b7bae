/*
 * Turns lines of text into white textures for an SDL renderer and keeps them for reuse. The
 * constructor reads the font file into memory once; open() makes a font from those bytes at a
 * pixel size, and face() keeps the recently used ones. render() looks a line up by text, size and
 * outline, and renderNew() draws a missing one after makeRoom() has evicted old lines. Faces and
 * lines both run from most to least recently used. A failed setup stays in status_, while later
 * failures go to lastFailure_.
 */
#include "engine/backend/sdl/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <functional>

#include "engine/backend/sdl/sdl_error.h"
#include "engine/core/file_access.h"

namespace eng::sdl {

namespace {

// Roughly 12% apart: a line drawn from the next size up is scaled down by at
// most that much, which keeps strokes sharp without a font per pixel size.
constexpr std::array kPixelSizes{8,  9,  10, 11, 12, 14,  16,  18,  20,  22,  24,  28,
                                 32, 36, 40, 44, 48, 56,  64,  72,  80,  88,  96,  112,
                                 128, 144, 160, 180, 200, 224, 256, 288, 320, 384, 448, 512};
constexpr int kMeasureSize = 128;

}  // namespace

FontCache::TtfLibrary::~TtfLibrary() {
  if (initialised) TTF_Quit();
}

void FontCache::FontDeleter::operator()(_TTF_Font* font) const { TTF_CloseFont(font); }
void FontCache::TextureDeleter::operator()(SDL_Texture* texture) const {
  SDL_DestroyTexture(texture);
}
void FontCache::FileDeleter::operator()(void* data) const { SDL_free(data); }

std::size_t FontCache::LineKeyHash::operator()(const LineKey& key) const {
  std::size_t h = std::hash<std::string_view>{}(key.text);
  h ^= static_cast<std::size_t>(key.pixelSize) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(key.outline) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return h;
}

FontCache::FontCache(SDL_Renderer* renderer, const std::string& fontPath, std::size_t capacity,
                     std::size_t byteBudget)
    // Two lines (outline and fill) are in use at once while drawing one text.
    : renderer_(renderer), capacity_(std::max<std::size_t>(capacity, 2)), byteBudget_(byteBudget) {
  if (!renderer_) {
    status_ = Error{"fonts", "no renderer to make text textures for"};
    return;
  }
  if (TTF_Init() != 0) {
    status_ = sdlFailure("fonts", "cannot start the font library");
    return;
  }
  library_.initialised = true;
  // Kept in memory so each pixel size opens without touching the disk again.
  // A FIFO or device in its place would block the read or never end it.
  if (const Status readable = checkReadableFile(fontPath, kMaxFontFileBytes); !readable) {
    status_ = Error{fontPath, "cannot open the font: " + readable.error().why};
    return;
  }
  SDL_RWops* file = SDL_RWFromFile(fontPath.c_str(), "rb");
  if (!file) {
    status_ = sdlFailure(fontPath, "cannot open the font");
    return;
  }
  fileData_.reset(SDL_LoadFile_RW(file, &fileSize_, 1));
  if (!fileData_) {
    status_ = sdlFailure(fontPath, "cannot read the font");
    return;
  }
  Result<FontPtr> measuring = open(kMeasureSize);
  if (!measuring) {
    status_ = Error{fontPath, "cannot open the font: " + measuring.error().why};
    return;
  }
  measuring_ = std::move(*measuring);
  const LineMetrics& measured = metrics_.at(kMeasureSize);
  capToDescenderPerPixel_ = static_cast<float>(measured.capToDescender()) / static_cast<float>(kMeasureSize);
  // pixelSizeFor() and widthOverHeight() divide by this height, so zero or less counts as a failed
  // font.
  status_ = capToDescenderPerPixel_ > 0
                ? Status::success()
                : Status(Error{fontPath, "the font has no usable vertical metrics"});
}

FontCache::~FontCache() = default;

std::span<const int> FontCache::pixelSizes() { return kPixelSizes; }

// Picks the smallest listed size whose cap-to-descender height reaches the request. With 0.9 per
// pixel, 30 screen pixels want 33.3 and get 36; past the end of the list the answer is 512.
int FontCache::pixelSizeFor(float screenPixels) const {
  const float wanted = screenPixels / capToDescenderPerPixel_;
  for (const int size : kPixelSizes) {
    if (static_cast<float>(size) >= wanted) return size;
  }
  return kPixelSizes.back();
}

LineMetrics FontCache::metrics(int pixelSize) {
  if (auto known = metrics_.find(pixelSize); known != metrics_.end()) return known->second;
  // Opening a face records its metrics, which stay after the face is closed, so a known size never
  // reopens the font.
  if (!face(pixelSize, 0)) return LineMetrics{};
  return metrics_.at(pixelSize);
}

std::vector<int> FontCache::openSizes() const {
  std::vector<int> sizes;
  for (const Face& f : faces_) sizes.push_back(f.pixelSize);
  return sizes;
}

// Opens the font at a size and notes the size's metrics, plain (an outline
// only widens a line by its width on every side).
Result<FontCache::FontPtr> FontCache::open(int pixelSize) {
  if (!fileData_) return Error{"fonts", "no font file read"};
  // The stream reads straight from fileData_ without a copy, so those bytes must outlive each font
  // opened on them; TTF_OpenFontRW() closes the stream itself.
  SDL_RWops* source = SDL_RWFromConstMem(fileData_.get(), static_cast<int>(fileSize_));
  FontPtr font(source ? TTF_OpenFontRW(source, 1, pixelSize) : nullptr);
  if (!font) return sdlFailure("fonts", "cannot open the font at " + std::to_string(pixelSize) + " px");
  if (!metrics_.contains(pixelSize)) {
    const int ascent = TTF_FontAscent(font.get());
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // The top of a capital H gives the cap height, or the ascent if its metrics cannot be had.
    // Ascent 120, H 90 and descent -30 give capTop 30 and descender 150, counted down from the
    // line's top.
    const int capHeight =
        TTF_GlyphMetrics32(font.get(), 'H', &minX, &maxX, &minY, &maxY, &advance) == 0 ? maxY : ascent;
    LineMetrics m;
    m.baseline = ascent;
    m.capTop = ascent - capHeight;
    m.descender = ascent - TTF_FontDescent(font.get());  // descent is negative
    metrics_.emplace(pixelSize, m);
  }
  return font;
}

// The returned font belongs to faces_ and may be closed by a later call that opens another face,
// so it is for use at once.
_TTF_Font* FontCache::face(int pixelSize, int outline) {
  const auto it = std::find_if(faces_.begin(), faces_.end(),
                               [&](const Face& f) { return f.pixelSize == pixelSize && f.outline == outline; });
  if (it != faces_.end()) {
    faces_.splice(faces_.begin(), faces_, it);
    return faces_.front().font.get();
  }
  Result<FontPtr> font = open(pixelSize);
  if (!font) {
    lastFailure_ = font.error();
    return nullptr;
  }
  // The outline is a setting of the font itself, hence a separate face for each outline width.
  if (outline > 0) TTF_SetFontOutline(font->get(), outline);
  faces_.push_front(Face{pixelSize, outline, std::move(*font)});
  while (faces_.size() > kOpenFaces) faces_.pop_back();
  return faces_.front().font.get();
}

// SDL_ttf needs a terminating NUL, which a view may lack. The result lasts until the next call
// overwrites scratch_.
const char* FontCache::terminated(std::string_view utf8) {
  scratch_.assign(utf8);
  return scratch_.c_str();
}

const TextImage* FontCache::render(std::string_view utf8, int pixelSize, int outlinePixels) {
  if (!status_ || utf8.empty()) return nullptr;
  // Clamped before the lookup, so widths that end up equal share one cached line.
  const int outline = std::clamp(outlinePixels, 0, kMaxOutlinePixels);
  if (auto it = index_.find(LineKey{utf8, pixelSize, outline}); it != index_.end()) {
    lines_.splice(lines_.begin(), lines_, it->second);
    it->second->usedInFrame = frame_;
    return &it->second->image;
  }
  return renderNew(utf8, pixelSize, outline);
}

const TextImage* FontCache::renderNew(std::string_view utf8, int pixelSize, int outline) {
  _TTF_Font* const font = face(pixelSize, outline);
  if (!font) return nullptr;
  using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
  const SurfacePtr surface(
      TTF_RenderUTF8_Blended(font, terminated(utf8), SDL_Color{255, 255, 255, 255}),
      &SDL_FreeSurface);
  if (!surface) {
    lastFailure_ = sdlFailure("fonts", "cannot render a line");
    return nullptr;
  }
  std::unique_ptr<SDL_Texture, TextureDeleter> texture(
      SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) {
    lastFailure_ = sdlFailure("fonts", "cannot make a texture of a line");
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);

  const std::size_t bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
  makeRoom(bytes);
  Line& line = lines_.emplace_front();
  line.bytes = bytes;
  line.usedInFrame = frame_;
  bytes_ += bytes;
  line.text.assign(utf8);
  line.pixelSize = pixelSize;
  line.outline = outline;
  line.image = TextImage{texture.get(), surface->w, surface->h};
  line.texture = std::move(texture);
  // The key views the text stored in the line, not the caller's, which may be gone by the next
  // lookup.
  index_.emplace(LineKey{line.text, pixelSize, outline}, lines_.begin());
  return &line.image;
}

// Evicts from the oldest end until the new line fits. With a budget of 100000, 90000 held and
// 20000 incoming, dropping a 15000-byte line brings the total to 95000. The order is by last use,
// so once the oldest line belongs to this frame the rest do too, and the cache goes over its
// limits instead.
void FontCache::makeRoom(std::size_t incoming) {
  while (!lines_.empty()) {
    const Line& oldest = lines_.back();
    const bool full = lines_.size() >= capacity_ || bytes_ + incoming > byteBudget_;
    // A line this frame has drawn may still be waiting to go out with it.
    if (!full || oldest.usedInFrame == frame_) return;
    bytes_ -= oldest.bytes;
    // The index entry goes first, because its key views the text that pop_back() frees.
    index_.erase(LineKey{oldest.text, oldest.pixelSize, oldest.outline});
    lines_.pop_back();
  }
}

float FontCache::widthOverHeight(std::string_view utf8) {
  if (!status_ || utf8.empty()) return 0;
  int width = 0, height = 0;
  if (TTF_SizeUTF8(measuring_.get(), terminated(utf8), &width, &height) != 0) {
    lastFailure_ = sdlFailure("fonts", "cannot measure a line");
    return 0;
  }
  return static_cast<float>(width) / static_cast<float>(metrics_.at(kMeasureSize).capToDescender());
}

}  // namespace eng::sdl
