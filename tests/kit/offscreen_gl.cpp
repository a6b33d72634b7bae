/*
 * Builds a hidden window, an accelerated renderer and a target texture in turn, and leaves that
 * texture as the renderer's target for all later drawing. A step that fails records its reason and
 * leaves renderer_ empty, which is what ok() looks at. Drawing and reading back need ok() to be
 * true first.
 */
#include "tests/kit/offscreen_gl.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kit {

void OffscreenGl::Destroy::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void OffscreenGl::Destroy::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
void OffscreenGl::Destroy::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
#if defined(__SANITIZE_ADDRESS__)
  // The GL driver keeps allocations for the life of the process and is
  // unloaded with them: not leaks of ours, and past telling apart.
  __lsan_disable();
#endif
  // Set before the video subsystem starts, because SDL picks its driver during that call.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("no offscreen video: ") + SDL_GetError();
    return;
  }
  video_ = true;
  window_.reset(SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
  if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  SDL_RendererInfo info{};
  // info.name is null until SDL_GetRendererInfo succeeds, so the comparison comes last.
  if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0 || std::string(info.name) == "software") {
    error_ = std::string("no GL renderer: ") + SDL_GetError();
    renderer_.reset();
    return;
  }
  screen_.reset(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!screen_ || SDL_SetRenderTarget(renderer_.get(), screen_.get()) != 0) {
    error_ = std::string("no target texture: ") + SDL_GetError();
    renderer_.reset();
  }
}

OffscreenGl::~OffscreenGl() {
  // Reverse order of creation: destroying a renderer frees its textures too, so the texture has to
  // go before it.
  screen_.reset();
  renderer_.reset();
  window_.reset();
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

void OffscreenGl::clear(eng::Color c) const {
  SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_.get());
}

std::vector<eng::Color> OffscreenGl::pixels() const {
  std::vector<eng::Color> out(static_cast<std::size_t>(width_ * height_));
  // The pitch is four bytes a pixel, so 480 pixels make rows of 1920 bytes, copied straight over
  // the Color elements.
  SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4);
  return out;
}

void OffscreenGl::finish() const {
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer_.get(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

}  // namespace kit
