/*
 * Copies the damaged parts of the back buffer to an X11 window instead of swapping, and decides
 * how many copies that takes. open() probes the renderer, the window system and the GL driver in
 * turn and gives null at the first that does not fit, so an object exists only where the copy call
 * was found. present() flushes SDL's queue, thins the rectangles through copiesFor() and issues
 * one copy for each that is left.
 */
#include "engine/backend/sdl/partial_present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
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
  // SDL's other renderers, "opengles2" and "software" among them, are turned away here, before any
  // GLX call is made.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl") return nullptr;
  SDL_SysWMinfo wm;
  // SDL_GetWindowWMInfo fails unless the caller has filled in the version it was built against.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  using QueryExtensions = const char* (*)(Display*, int);
  const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  if (query == nullptr) return nullptr;
  const char* extensions = query(wm.info.x11.display, DefaultScreen(wm.info.x11.display));
  // The extension string decides, because a GLX lookup can give a non-null address even for a
  // function the driver lacks.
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
  // In a target 600 high, a rectangle over rows 10 to 30 is copied from y 570, 20 high.
  for (const Rect& r : copiesFor(rects)) {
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

std::vector<PartialPresent::Rect> PartialPresent::copiesFor(std::span<const Rect> rects, long long copyCost) {
  const auto area = [](const Rect& r) { return static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); };
  const auto unite = [](const Rect& a, const Rect& b) {
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
  };
  const auto shared = [&](const Rect& a, const Rect& b) {
    const Rect s{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return s.empty() ? 0 : area(s);
  };
  std::vector<Rect> out;
  for (const Rect& r : rects)
    if (!r.empty()) out.push_back(r);
  // The cheapest join first, while one is cheaper than the copy it saves.
  while (out.size() > 1) {
    long long best = copyCost;
    std::size_t bi = 0, bj = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        // The pixels of the joined box that neither rectangle covers; the overlap was subtracted
        // twice, so it is added back once. Two 100x100 squares 100 apart in a row give 30000 -
        // 20000 + 0 = 10000, under the default cost of 65536, so they are joined.
        const long long added = area(unite(out[i], out[j])) - area(out[i]) - area(out[j]) + shared(out[i], out[j]);
        if (added < best) {
          best = added;
          bi = i;
          bj = j;
        }
      }
    }
    if (best >= copyCost) break;
    out[bi] = unite(out[bi], out[bj]);
    // bi is below bj, so the joined box is never the last element that pop_back removes.
    out[bj] = out.back();
    out.pop_back();
  }
  return out;
}

PartialPresent::PartialPresent(std::unique_ptr<Access> access) : access_(std::move(access)) {}
// Defined here because destroying the unique_ptr needs Access to be complete.
PartialPresent::~PartialPresent() = default;

}  // namespace eng::sdl
