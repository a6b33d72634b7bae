#include "engine/backend/sdl/partial_present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <string_view>

namespace eng::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
struct PartialPresent::Access {
  using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
  SDL_Renderer* renderer = nullptr;
  SDL_Window* sdlWindow = nullptr;
  Display* display = nullptr;
  ::Window window = 0;
  CopySubBuffer copy = nullptr;
};

std::unique_ptr<PartialPresent> PartialPresent::open(SDL_Window* window, SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl") return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  using QueryExtensions = const char* (*)(Display*, int);
  const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  if (query == nullptr) return nullptr;
  const char* extensions = query(wm.info.x11.display, DefaultScreen(wm.info.x11.display));
  if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_copy_sub_buffer") == nullptr) return nullptr;
  auto access = std::make_unique<Access>();
  access->copy = reinterpret_cast<Access::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (access->copy == nullptr) return nullptr;
  access->renderer = renderer;
  access->sdlWindow = window;
  access->display = wm.info.x11.display;
  access->window = wm.info.x11.window;
  return std::unique_ptr<PartialPresent>(new PartialPresent(std::move(access)));
}

void PartialPresent::present(std::span<const Rect> rects, int targetHeight) const {
  // What SDL still holds must reach the buffer before it is copied.
  SDL_RenderFlush(access_->renderer);
  for (const Rect& r : rects) {
    if (r.empty()) continue;
    // GL counts rows from the bottom.
    access_->copy(access_->display, access_->window, r.x0, targetHeight - r.y1, r.x1 - r.x0, r.y1 - r.y0);
  }
}

void PartialPresent::resized() const {
  SDL_RenderFlush(access_->renderer);
  // One swap: it shows what the buffer holds, the last frame shown, once
  // more, and has the driver measure the window before the next draw.
  SDL_GL_SwapWindow(access_->sdlWindow);
}
#else
struct PartialPresent::Access {};
void PartialPresent::resized() const {}
std::unique_ptr<PartialPresent> PartialPresent::open(SDL_Window*, SDL_Renderer*) { return nullptr; }
void PartialPresent::present(std::span<const Rect>, int) const {}
#endif

PartialPresent::PartialPresent(std::unique_ptr<Access> access) : access_(std::move(access)) {}
PartialPresent::~PartialPresent() = default;

}  // namespace eng::sdl
