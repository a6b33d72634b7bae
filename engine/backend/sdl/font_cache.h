#pragma once
// The game's one typeface, opened at a ladder of pixel sizes, and the lines
// of text rendered with it kept as textures, most recently used first, up to
// a count and a budget of texture bytes: the least recently used go first,
// but never one used in the frame being drawn (beginFrame() starts one).
// Only the last few sizes used stay open (kOpenFaces; a size outlined is a
// face of its own, since SDL_ttf drops its rendered glyphs at each change of
// outline and outlined glyphs cost the most to render): a line is rendered
// once and then kept, so a face reopened costs little (about 0.3 ms), while
// every face kept open holds its copy of the font's tables and its rendered
// glyphs (about 0.1 MiB; a round of play draws some 28, popups growing
// through the sizes).
// Lines are rendered white so one texture serves every colour: the canvas
// tints them through the vertex colour.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/error.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;  // SDL_ttf's TTF_Font

namespace eng::sdl {

// A rendered line: a white-on-transparent texture in font pixels.
struct TextImage {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// Vertical metrics at one pixel size, in font pixels measured down from the
// top of a rendered line (outlines add their width on every side).
struct LineMetrics {
  int capTop = 0;     // top of a capital letter
  int baseline = 0;
  int descender = 0;  // bottom of the lowest descender
  int capToDescender() const { return descender - capTop; }
};

class FontCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 256;
  // The busiest frame measured (the home screen's first, its still layers
  // rendering) uses 0.55 MiB of lines, a frame of play 0.14 MiB; text drawn
  // into a still layer is only needed while the layer renders. So 1 MiB
  // keeps every line a frame draws, twice over, and lets the layers' go.
  static constexpr std::size_t kDefaultByteBudget = 1024 * 1024;
  static constexpr int kMaxOutlinePixels = 32;
  // Faces kept open besides the one layout measures with: the game scene's
  // counters and popups draw from two or three sizes at a time, each plain
  // and outlined.
  static constexpr std::size_t kOpenFaces = 6;
  // Bytes of the font file, read whole; the game's has 135 KB.
  static constexpr std::uint64_t kMaxFontFileBytes = 32ull * 1024 * 1024;

  // `fontPath` is a TrueType file (the app's content/fonts/Comfortaa-Bold.ttf).
  // Textures are created for `renderer` and only draw there.
  FontCache(SDL_Renderer* renderer, const std::string& fontPath,
            std::size_t capacity = kDefaultCapacity, std::size_t byteBudget = kDefaultByteBudget);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // A failure when the library or the font could not be opened: then no
  // text renders.
  const Status& status() const { return status_; }

  // The pixel sizes fonts are opened at; text is drawn from the smallest one
  // that is at least as large as it appears on screen, so it is only ever scaled down.
  static std::span<const int> pixelSizes();
  // The ladder size for text whose cap-to-descender height is `screenPixels`.
  int pixelSizeFor(float screenPixels) const;
  LineMetrics metrics(int pixelSize);

  // The line rendered at `pixelSize` (a ladder size), dilated by
  // `outlinePixels` when that is above 0. nullptr for empty text or when
  // rendering fails (lastFailure() says why). The image stays valid until the
  // next beginFrame(), and after it while the line is neither among the
  // capacity() most recent nor within the byte budget.
  const TextImage* render(std::string_view utf8, int pixelSize, int outlinePixels = 0);

  // A new frame: the lines the last one used may now make room for others.
  void beginFrame() { ++frame_; }

  // Width of the line over its cap-to-descender height, measured at a fixed
  // large size so layout does not depend on the size it is drawn at.
  float widthOverHeight(std::string_view utf8);

  std::size_t cachedLines() const { return lines_.size(); }
  std::size_t capacity() const { return capacity_; }
  // Texture bytes of the lines kept (4 a pixel), and the budget for them.
  std::size_t cachedBytes() const { return bytes_; }
  std::size_t byteBudget() const { return byteBudget_; }
  // The newest failure to open a size or render a line; ok while none has failed.
  const Status& lastFailure() const { return lastFailure_; }
  // The pixel sizes of the faces open now, most recently used first (the
  // measuring one apart); a size open plain and outlined is there twice.
  std::vector<int> openSizes() const;

 private:
  struct TtfLibrary {
    bool initialised = false;
    ~TtfLibrary();
  };
  struct FontDeleter {
    void operator()(_TTF_Font* font) const;
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  struct FileDeleter {
    void operator()(void* data) const;
  };
  using FontPtr = std::unique_ptr<_TTF_Font, FontDeleter>;

  struct Face {
    int pixelSize = 0;
    int outline = 0;
    FontPtr font;
  };
  using FaceList = std::list<Face>;
  // What a rendered line is cached under. `text` views the owning Line's string.
  struct LineKey {
    std::string_view text;
    int pixelSize = 0;
    int outline = 0;
    friend bool operator==(const LineKey&, const LineKey&) = default;
  };
  struct LineKeyHash {
    std::size_t operator()(const LineKey& key) const;
  };
  struct Line {
    std::string text;
    int pixelSize = 0;
    int outline = 0;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    TextImage image;
    std::size_t bytes = 0;
    std::uint64_t usedInFrame = 0;
  };
  using LineList = std::list<Line>;

  // The font at `pixelSize` with `outline`, opened if need be, or nullptr
  // (lastFailure() says why). Valid until the next call.
  _TTF_Font* face(int pixelSize, int outline);
  Result<FontPtr> open(int pixelSize);
  const TextImage* renderNew(std::string_view utf8, int pixelSize, int outline);
  const char* terminated(std::string_view utf8);
  // Evicts least recently used lines until `incoming` more bytes fit.
  void makeRoom(std::size_t incoming);

  SDL_Renderer* renderer_;
  std::size_t capacity_;
  std::size_t byteBudget_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 1;
  Status status_ = Error{"fonts", "not opened"};
  Status lastFailure_;
  TtfLibrary library_;  // before every font: closes after them
  std::unique_ptr<void, FileDeleter> fileData_;
  std::size_t fileSize_ = 0;
  float capToDescenderPerPixel_ = 1;
  FontPtr measuring_;                           // kMeasureSize, plain: layout's
  FaceList faces_;                              // most recently used first
  std::map<int, LineMetrics> metrics_;          // by pixel size, kept once known
  LineList lines_;                              // most recently used first
  std::unordered_map<LineKey, LineList::iterator, LineKeyHash> index_;
  std::string scratch_;  // NUL-terminated copies for SDL_ttf, reused
};

}  // namespace eng::sdl
