#pragma once
// Shows only the changed rectangles of a frame. Where the GL driver has
// GLX_MESA_copy_sub_buffer (Mesa's, on X11), the back buffer is never
// swapped: it keeps the last frame, the painter redraws the damage in it,
// and just those rectangles are copied to the window. Elsewhere open()
// gives nothing and the window presents whole frames.
#include <memory>
#include <span>
#include <vector>

#include "engine/backend/sdl/sdl_canvas.h"

struct SDL_Renderer;
struct SDL_Window;

namespace eng::sdl {

class PartialPresent {
 public:
  using Rect = SdlCanvas::PixelRect;
  static std::unique_ptr<PartialPresent> open(SDL_Window* window, SDL_Renderer* renderer);
  ~PartialPresent();

  // Copies the rectangles (target pixels, top-left origin) of the back
  // buffer, `targetHeight` tall, to the window.
  void present(std::span<const Rect> rects, int targetHeight) const;

  // What one more copy costs, in pixels copied: each is a request the
  // window system answers before the next (the driver waits for it), a
  // wake-up of both sides, where the pixels themselves go by shared memory.
  static constexpr long long kCopyCost = 64 * 1024;
  // The rectangles to copy for `rects`: any two are joined while the
  // pixels the join adds (copied again, never drawn) cost less than a copy.
  // Every pixel of the input is in the output; overlaps are harmless here.
  static std::vector<Rect> copiesFor(std::span<const Rect> rects, long long copyCost = kCopyCost);

  // To be called before a frame is drawn at a new window size. The driver
  // sizes its back buffer to the window only when buffers are swapped, and
  // these never are: left alone it would keep the old size, and a frame
  // drawn for the new one would land shifted, cut off, over a stale strip.
  void resized() const;

 private:
  struct Access;
  explicit PartialPresent(std::unique_ptr<Access> access);
  std::unique_ptr<Access> access_;
};

}  // namespace eng::sdl
