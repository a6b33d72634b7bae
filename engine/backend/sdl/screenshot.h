#pragma once
// PNG screenshots of a renderer, and an offscreen render target that needs no
// video driver (a software renderer over a plain surface), so headless runs
// and tests can draw and save frames.
#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng::sdl {

// Reads the whole current render target back and writes it as a PNG.
// On failure returns false and, when `error` is given, says where and why.
bool savePng(SDL_Renderer* renderer, const std::string& path, std::string* error);

class OffscreenTarget {
 public:
  // Width and height in pixels, e.g. 1080 x 1920 for the portrait frame.
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  SDL_Renderer* renderer() const { return renderer_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

  // Fills the whole target, clip and viewport notwithstanding.
  void clear(Color color);
  // The pixel at (x, y), y down from the top row, once queued drawing has
  // landed. Outside the target: transparent black.
  Color pixel(int x, int y) const;
  bool savePng(const std::string& path, std::string* error = nullptr) const;

 private:
  struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const;
  };

  int width_;
  int height_;
  std::string error_;
  // Declared before the renderer: the renderer draws into the surface, so it goes first.
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
};

}  // namespace eng::sdl
