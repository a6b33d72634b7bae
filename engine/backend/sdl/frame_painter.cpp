#include "engine/backend/sdl/frame_painter.h"

#include <SDL.h>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/scene_renderer.h"

namespace eng::sdl {

namespace {
constexpr float kScreenUnitsTall = eng::kLogicalHeight / eng::kPixelsPerUnit;  // 10
}

Viewport fitPortrait(int targetWidth, int targetHeight) {
  const float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  const float aspect = eng::kLogicalWidth / eng::kLogicalHeight;
  Viewport v;
  if (w / h > aspect) {
    v.height = h;
    v.width = h * aspect;
  } else {
    v.width = w;
    v.height = w / aspect;
  }
  v.x = (w - v.width) / 2;
  v.y = (h - v.height) / 2;
  return v;
}

FramePainter::FramePainter(SDL_Renderer* renderer, const eng::PictureLibrary& pictures, eng::Log& log,
                           const std::string& contentDir)
    : renderer_(renderer) {
  fonts_ = std::make_unique<eng::sdl::FontCache>(renderer, contentDir + "/fonts/Comfortaa-Bold.ttf");
  canvas_ = std::make_unique<eng::sdl::SdlCanvas>(renderer, *fonts_);
  if (const eng::Status drawing = canvas_->status(); !drawing) error_ = drawing.error().text();
  scene_ = std::make_unique<eng::SceneRenderer>(pictures, log);
}

FramePainter::~FramePainter() = default;

bool FramePainter::ok() const { return error_.empty(); }

void FramePainter::setLayerCaching(bool on) { canvas_->setLayerCaching(on); }

void FramePainter::draw(eng::World& world, int targetWidth, int targetHeight) {
  const Viewport v = fitPortrait(targetWidth, targetHeight);
  // The frame's own backdrop, then the letterbox bars around it. Clearing
  // to the backdrop costs far less than filling the frame over a clear.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 30, 24, 60, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect frame{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width + 0.5f),
                       static_cast<int>(v.height + 0.5f)};
  const SDL_Rect bars[] = {
      {0, 0, frame.x, targetHeight},                                                        // left
      {frame.x + frame.w, 0, targetWidth - frame.x - frame.w, targetHeight},                // right
      {frame.x, 0, frame.w, frame.y},                                                       // top
      {frame.x, frame.y + frame.h, frame.w, targetHeight - frame.y - frame.h},              // bottom
  };
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 12, 10, 24, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }

  const float k = v.height / kScreenUnitsTall;
  // World units (centre origin, y up) to target pixels (top-left origin, y down).
  canvas_->setBaseTransform(eng::Affine2{k, 0, 0, -k, v.x + v.width / 2, v.y + v.height / 2});
  canvas_->beginObject(eng::Affine2::identity());
  canvas_->pushClip({0, 0}, {eng::kLogicalWidth / eng::kPixelsPerUnit, kScreenUnitsTall});
  scene_->draw(world, *canvas_);
  canvas_->popClip();
}

bool FramePainter::saveOffscreen(eng::World& world, const eng::PictureLibrary& pictures, eng::Log& log,
                                 const std::string& contentDir, const std::string& path, std::string& error) {
  eng::sdl::OffscreenTarget target(static_cast<int>(eng::kLogicalWidth), static_cast<int>(eng::kLogicalHeight));
  if (!target.ok()) {
    error = target.error();
    return false;
  }
  FramePainter painter(target.renderer(), pictures, log, contentDir);
  if (!painter.ok()) {
    error = painter.error();
    return false;
  }
  painter.draw(world, target.width(), target.height());
  return target.savePng(path, &error);
}

}  // namespace eng::sdl
