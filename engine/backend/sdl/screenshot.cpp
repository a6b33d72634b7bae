/*
 * Turns a renderer's picture into a PNG, and offers a software render target over a plain surface
 * for drawing without a window. A live renderer's pixels are first read back into a new surface,
 * while the offscreen target already owns its surface and only needs its queued drawing flushed.
 * Both paths then meet in one writer, which brings the pixels to R, G, B, A order. Failures are
 * passed up as text through `error`, or kept in the target's `error_` when its construction fails.
 */
#include "engine/backend/sdl/screenshot.h"

#include <SDL.h>

#include "engine/backend/sdl/png_file.h"
#include "engine/backend/sdl/sdl_error.h"

namespace eng::sdl {

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// An empty pointer means failure, with `error` already reported; the caller tests it before
// writing.
SurfacePtr readTarget(SDL_Renderer* renderer, std::string* error) {
  SurfacePtr none(nullptr, &SDL_FreeSurface);
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
    reportError(error, sdlError("savePng: SDL_GetRendererOutputSize"));
    return none;
  }
  // The same layout as the read below and as the file, so a shot taken this way skips writePng's
  // conversion.
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                  &SDL_FreeSurface);
  if (!shot) {
    reportError(error, sdlError("savePng: SDL_CreateRGBSurfaceWithFormat"));
    return none;
  }
  // A letterbox viewport would limit the read to the game area; a screenshot
  // is of the whole target, so lift it for the read and put it back after.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  SDL_RenderSetViewport(renderer, nullptr);
  const int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                        shot->pitch);
  // Put back before the read's result is looked at, so a failed read leaves the viewport as it was
  // too.
  SDL_RenderSetViewport(renderer, &viewport);
  if (read != 0) {
    reportError(error, sdlError("savePng: SDL_RenderReadPixels"));
    return none;
  }
  return shot;
}

bool writePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  // The file is R, G, B, A bytes; a target of another layout is converted first.
  SurfacePtr converted(nullptr, &SDL_FreeSurface);
  // OffscreenTarget's ARGB8888 surface comes this way. `converted` owns the copy until the
  // function returns, so `surface` may point at it while the file is written.
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return reportError(error, sdlError("savePng: SDL_ConvertSurfaceFormat '" + path + "'"));
    surface = converted.get();
  }
  const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
  const RgbaPixels pixels{surface->w, surface->h, pitch,
                          {static_cast<const std::uint8_t*>(surface->pixels), pitch * static_cast<std::size_t>(surface->h)}};
  if (const Status written = writePngFile(path, pixels); !written)
    return reportError(error, "savePng: " + written.error().text());
  return true;
}

}  // namespace

bool savePng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
  if (!renderer) return reportError(error, "savePng: no renderer");
  const SurfacePtr shot = readTarget(renderer, error);
  return shot && writePng(shot.get(), path, error);
}

void OffscreenTarget::SurfaceDeleter::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

void OffscreenTarget::RendererDeleter::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}

// Failure does not throw: it leaves `renderer_` null and the reason in `error_`, so ok() is false
// and clear(), pixel() and savePng() each test the renderer first.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    error_ = "OffscreenTarget: size " + std::to_string(width) + "x" + std::to_string(height) +
             " is empty";
    return;
  }
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface_) {
    error_ = sdlError("OffscreenTarget: SDL_CreateRGBSurfaceWithFormat");
    return;
  }
  renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!renderer_) {
    error_ = sdlError("OffscreenTarget: SDL_CreateSoftwareRenderer");
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
}

OffscreenTarget::~OffscreenTarget() = default;

void OffscreenTarget::clear(Color color) {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
  SDL_RenderClear(renderer_.get());  // clears past the clip and viewport by design
}

Color OffscreenTarget::pixel(int x, int y) const {
  if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // The renderer queues commands; the surface holds them only after a flush.
  SDL_RenderFlush(renderer_.get());
  // Rows are `pitch` bytes apart and a pixel takes 4: with a pitch of 4320, pixel (3, 2) starts at
  // byte 2 * 4320 + 3 * 4 = 8652.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * 4, sizeof value);
  Color c;
  // The surface's own format says which bits of the 32-bit value hold each channel, so the layout
  // is not spelled out here.
  SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool OffscreenTarget::savePng(const std::string& path, std::string* error) const {
  if (!renderer_) return reportError(error, "OffscreenTarget::savePng: " + error_);
  // Without the flush, drawing still queued in the renderer would be missing from the file.
  SDL_RenderFlush(renderer_.get());
  return writePng(surface_.get(), path, error);
}

}  // namespace eng::sdl
