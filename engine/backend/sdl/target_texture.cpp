#include "engine/backend/sdl/target_texture.h"

#include <SDL.h>

#include <string_view>

namespace eng::sdl {

// The page's GL calls are not looked up by name: there a texture is only destroyed.
#if !defined(__EMSCRIPTEN__)
namespace {

constexpr unsigned kFramebuffer = 0x8D40;       // GL_FRAMEBUFFER
constexpr unsigned kColorAttachment0 = 0x8CE0;  // GL_COLOR_ATTACHMENT0
constexpr unsigned kTexture2D = 0x0DE1;         // GL_TEXTURE_2D
using FramebufferTexture2D = void (*)(unsigned target, unsigned attachment, unsigned textarget, unsigned texture,
                                      int level);

// The call the renderer attaches with: the EXT one on desktop GL, the core
// one on GLES 2. None for a renderer without framebuffer objects.
FramebufferTexture2D attachCall(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return nullptr;
  const std::string_view name(info.name);
  const char* call = name == "opengl" ? "glFramebufferTexture2DEXT" : name == "opengles2" ? "glFramebufferTexture2D" : nullptr;
  return call != nullptr ? reinterpret_cast<FramebufferTexture2D>(SDL_GL_GetProcAddress(call)) : nullptr;
}

// Drawing into the texture binds its size's framebuffer with it attached;
// then nothing is attached there, and the window is the target again.
void detach(SDL_Renderer* renderer, SDL_Texture* texture) {
  if (renderer == nullptr || SDL_GetRenderTarget(renderer) != nullptr) return;
  const FramebufferTexture2D attach = attachCall(renderer);
  if (attach == nullptr || SDL_SetRenderTarget(renderer, texture) != 0) return;
  attach(kFramebuffer, kColorAttachment0, kTexture2D, 0, 0);
  SDL_SetRenderTarget(renderer, nullptr);
}

}  // namespace
#endif

void destroyTargetTexture(SDL_Renderer* renderer, SDL_Texture* texture) {
  if (texture == nullptr) return;
#if !defined(__EMSCRIPTEN__)
  detach(renderer, texture);
#else
  (void)renderer;
#endif
  SDL_DestroyTexture(texture);
}

}  // namespace eng::sdl
