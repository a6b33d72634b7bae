#pragma once
// A GL renderer drawing into a target texture without a display, through
// SDL's offscreen video driver: what the cached layers need (render targets,
// custom blending), which the software renderer lacks. Where the machine has
// no GL, ok() is false and error() says why, so a test can skip.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace kit {

class OffscreenGl {
 public:
  OffscreenGl(int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

  void clear(eng::Color c) const;
  // The target's pixels, row by row from the top, RGBA.
  std::vector<eng::Color> pixels() const;
  // Waits until the frame drawn so far is all there: reading a pixel back does.
  void finish() const;

 private:
  struct Destroy {
    void operator()(SDL_Window* w) const;
    void operator()(SDL_Renderer* r) const;
    void operator()(SDL_Texture* t) const;
  };
  int width_, height_;
  std::string error_;
  bool video_ = false;
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> screen_;
};

}  // namespace kit
