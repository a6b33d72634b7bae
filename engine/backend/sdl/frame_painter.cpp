#include "engine/backend/sdl/frame_painter.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/sdl/font_cache.h"
#include "engine/backend/sdl/frame_damage.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/target_texture.h"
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
  // The constructor does not throw for this: the text lands in error_, and ok() turns false.
  if (const eng::Status drawing = canvas_->status(); !drawing) error_ = drawing.error().text();
  scene_ = std::make_unique<eng::SceneRenderer>(pictures, log);
}

// Defined here, where the classes held by unique_ptr are complete; the header only declares them.
FramePainter::~FramePainter() = default;

bool FramePainter::ok() const { return error_.empty(); }

void FramePainter::setLayerCaching(bool on) {
  canvas_->setLayerCaching(on);
  // The kept pixels were painted the other way, so the next draw must not reuse them.
  keptValid_ = false;
}

void FramePainter::setStillUnderlay(bool on) {
  underlayOn_ = on;
  if (!on) dropTarget(under_);
}

void FramePainter::setFullRedraw(bool on) {
  fullRedraw_ = on;
  keptValid_ = false;
  if (on) dropTarget(kept_);
}

void FramePainter::TextureDeleter::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

// The window-sized targets go the way the layer cache's do, detached first:
// one left attached to its size's framebuffer keeps its pixels after a resize.
void FramePainter::dropTarget(std::unique_ptr<SDL_Texture, TextureDeleter>& texture) {
  destroyTargetTexture(renderer_, texture.release());
}

// The frame's own backdrop, then the letterbox bars around it; `within`
// limits both to one rectangle.
void FramePainter::paintBackdrop(const Viewport& v, int targetWidth, int targetHeight,
                                 const SdlCanvas::PixelRect* within) {
  // The origin is cut down and the size rounded, and the bars are derived from these integers so
  // that no gap opens between them and the frame. For a 1920x1080 target the frame is x 656, width
  // 608, and both side bars are 656 wide.
  const SDL_Rect frame{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width + 0.5f),
                       static_cast<int>(v.height + 0.5f)};
  const SDL_Rect bars[] = {
      {0, 0, frame.x, targetHeight},                                                        // left
      {frame.x + frame.w, 0, targetWidth - frame.x - frame.w, targetHeight},                // right
      {frame.x, 0, frame.w, frame.y},                                                       // top
      {frame.x, frame.y + frame.h, frame.w, targetHeight - frame.y - frame.h},              // bottom
  };
  // Fills must replace the old pixels, not mix with them.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 30, 24, 60, 255);
  if (within == nullptr) {
    // Clearing to the backdrop costs far less than filling the frame over a clear.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
  } else {
    const SDL_Rect cut{within->x0, within->y0, within->x1 - within->x0, within->y1 - within->y0};
    SDL_RenderSetClipRect(renderer_, &cut);
    SDL_RenderFillRect(renderer_, &cut);
  }
  SDL_SetRenderDrawColor(renderer_, 12, 10, 24, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  }
}

void FramePainter::walk(eng::World& world, const Viewport& v) {
  // Pixels per world unit: a viewport 1080 pixels tall gives 108.
  const float k = v.height / kScreenUnitsTall;
  // World units (centre origin, y up) to target pixels (top-left origin, y down).
  canvas_->setBaseTransform(eng::Affine2{k, 0, 0, -k, v.x + v.width / 2, v.y + v.height / 2});
  canvas_->beginObject(eng::Affine2::identity());
  canvas_->pushClip({0, 0}, {eng::kLogicalWidth / eng::kPixelsPerUnit, kScreenUnitsTall});
  scene_->draw(world, *canvas_);
  canvas_->popClip();
  canvas_->flush();
}

void FramePainter::setTargetKeepsFrame(bool on) {
  targetKeeps_ = on;
  keptValid_ = false;
  dropTarget(kept_);
}

bool FramePainter::keepFrame(int targetWidth, int targetHeight) {
  if (fullRedraw_ || cannotKeep_ || targetWidth <= 0 || targetHeight <= 0) return false;
  if ((kept_ || targetKeeps_) && keptWidth_ == targetWidth && keptHeight_ == targetHeight) return true;
  keptValid_ = false;
  keptWidth_ = targetWidth;
  keptHeight_ = targetHeight;
  if (targetKeeps_) return true;
  dropTarget(kept_);
  kept_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetWidth,
                                targetHeight));
  if (!kept_) {
    cannotKeep_ = true;
    return false;
  }
  // Shown as it is: the frame replaces whatever the target held.
  SDL_SetTextureBlendMode(kept_.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(kept_.get(), SDL_ScaleModeNearest);
  return true;
}

bool FramePainter::draw(eng::World& world, int targetWidth, int targetHeight) {
  const Viewport v = fitPortrait(targetWidth, targetHeight);
  canvas_->beginFrame();
  lastDamage_.clear();
  lastCopied_ = 0;
  lastUnderlayPainted_ = 0;
  if (!keepFrame(targetWidth, targetHeight)) {
    paintBackdrop(v, targetWidth, targetHeight, nullptr);
    walk(world, v);
    lastDamage_.push_back({0, 0, targetWidth, targetHeight});
    return true;
  }
  if (targetKeeps_) {
    redrawDamage(world, v, targetWidth, targetHeight);
  } else {
    SDL_Texture* const output = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, kept_.get()) != 0) {
      kept_.reset();
      cannotKeep_ = true;
      return draw(world, targetWidth, targetHeight);
    }
    redrawDamage(world, v, targetWidth, targetHeight);
    SDL_SetRenderTarget(renderer_, output);
  }
  return !lastDamage_.empty();
}

long long FramePainter::lastDrawnPixels() const {
  long long pixels = 0;
  // Widened before multiplying to avoid int overflow. Pixels shared by overlapping rectangles
  // count once for each rectangle.
  for (const SdlCanvas::PixelRect& r : lastDamage_) pixels += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
  return pixels;
}

void FramePainter::redrawDamage(eng::World& world, const Viewport& v, int targetWidth, int targetHeight) {
  const SdlCanvas::PixelRect whole{0, 0, targetWidth, targetHeight};
  if (!keptValid_) {
    // Nothing kept to compare with: one pass draws the frame whole and lists it.
    paintBackdrop(v, targetWidth, targetHeight, nullptr);
    canvas_->beginSurvey(true);
    walk(world, v);
    still_.observe(canvas_->surveyed().items);
    canvas_->swapSurveyed(previous_);
    lastDamage_.push_back(whole);
    canvas_->endFrame();
    SDL_RenderSetClipRect(renderer_, nullptr);
    keptValid_ = true;
    return;
  }
  // The survey holds what it lists: the damaged places get those draws
  // without walking the scene again.
  canvas_->beginSurvey();
  walk(world, v);
  FrameDamage damage = compareFrames(previous_, canvas_->surveyed());
  still_.observe(canvas_->surveyed().items);
  // The survey becomes the frame to compare the next one with; the canvas
  // fills the old one's storage next time (a frame's list is big enough
  // that a fresh one each frame costs page faults).
  canvas_->swapSurveyed(previous_);
  if (damage.full) {
    paintBackdrop(v, targetWidth, targetHeight, nullptr);
    canvas_->sendSurveyed({whole});
    lastDamage_.push_back(whole);
  } else if (!damage.none()) {
    std::erase_if(damage.rects, [&](SdlCanvas::PixelRect& r) {
      r = {std::max(r.x0, whole.x0), std::max(r.y0, whole.y0), std::min(r.x1, whole.x1), std::min(r.y1, whole.y1)};
      return r.empty();
    });
    if (underlayReady(targetWidth, targetHeight)) {
      const StillUnderlay::Plan plan = still_.plan(previous_.items, damage.rects);
      paintUnderlay(v, plan.builds);
      redrawPasses(v, plan.passes);
      canvas_->endFrame();
      SDL_RenderSetClipRect(renderer_, nullptr);
      keptValid_ = true;
      return;
    }
    // Where an opaque layer (the background, say) covers a rectangle whole,
    // what lies under it there is not drawn again: not the backdrop, not
    // the draws before it.
    const std::vector<std::optional<std::size_t>> covered = coveredFrom(previous_.items, damage.rects);
    std::vector<std::size_t> shownFrom(damage.rects.size(), 0);
    for (std::size_t k = 0; k < damage.rects.size(); ++k) {
      if (covered[k]) {
        shownFrom[k] = *covered[k];
      } else {
        paintBackdrop(v, targetWidth, targetHeight, &damage.rects[k]);
      }
    }
    if (!damage.rects.empty()) canvas_->sendSurveyed(damage.rects, std::move(shownFrom));
    lastDamage_ = std::move(damage.rects);
  }
  canvas_->endFrame();
  SDL_RenderSetClipRect(renderer_, nullptr);
  keptValid_ = true;
}

bool FramePainter::underlayReady(int targetWidth, int targetHeight) {
  if (!underlayOn_ || cannotUnderlay_) return false;
  if (under_ && still_.width() == targetWidth && still_.height() == targetHeight) return true;
  dropTarget(under_);
  under_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetWidth,
                                 targetHeight));
  if (!under_) {
    cannotUnderlay_ = true;
    return false;
  }
  // Copied texel for pixel, replacing what is there.
  SDL_SetTextureBlendMode(under_.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(under_.get(), SDL_ScaleModeNearest);
  still_.reset(targetWidth, targetHeight);
  return true;
}

// The still scene of the tiles that need it painted again, into its texture.
void FramePainter::paintUnderlay(const Viewport& v, const std::vector<StillUnderlay::Build>& builds) {
  if (builds.empty()) return;
  SDL_Texture* const output = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, under_.get()) != 0) {
    // Nothing painted, so nothing kept: every tile is told to start over.
    still_.reset(still_.width(), still_.height());
    return;
  }
  std::vector<SdlCanvas::PixelRect> rects;
  std::vector<std::size_t> from, before;
  for (const StillUnderlay::Build& b : builds) {
    if (b.backdrop) paintBackdrop(v, still_.width(), still_.height(), &b.rect);
    rects.push_back(b.rect);
    from.push_back(b.shownFrom);
    before.push_back(b.shownBefore);
    lastUnderlayPainted_ += static_cast<long long>(b.rect.x1 - b.rect.x0) * (b.rect.y1 - b.rect.y0);
  }
  canvas_->sendSurveyed(std::move(rects), std::move(from), std::move(before));
  SDL_SetRenderTarget(renderer_, output);
}

void FramePainter::redrawPasses(const Viewport& v, const std::vector<StillUnderlay::Pass>& passes) {
  std::vector<SdlCanvas::PixelRect> rects, copies;
  std::vector<std::size_t> from, regions;
  for (const StillUnderlay::Pass& p : passes) {
    if (p.copy) {
      copies.push_back(p.rect);
      lastCopied_ += static_cast<long long>(p.rect.x1 - p.rect.x0) * (p.rect.y1 - p.rect.y0);
    } else if (p.backdrop) {
      paintBackdrop(v, still_.width(), still_.height(), &p.rect);
    }
    rects.push_back(p.rect);
    from.push_back(p.shownFrom);
    regions.push_back(p.region);
  }
  // All the copies first, in a row (the passes do not overlap), then each
  // pass's draws over its copy.
  canvas_->copyRects(under_.get(), copies);
  if (!rects.empty()) {
    // The passes of one damaged rectangle share its clip for the draws they
    // all show.
    canvas_->sendSurveyed(rects, std::move(from), {}, std::move(regions));
  }
  lastDamage_ = std::move(rects);
}

void FramePainter::show() {
  // Without a valid kept texture there is nothing to copy, and a target that keeps its own frame
  // already has it.
  if (!kept_ || !keptValid_ || targetKeeps_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, kept_.get(), nullptr, nullptr);
}

// Uses a painter of its own, so the kept frame of a live window is not disturbed. The painter is
// declared after the target and so is destroyed first, while the renderer its textures belong to
// still exists.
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
  painter.setFullRedraw(true);  // one frame: nothing to keep
  painter.draw(world, target.width(), target.height());
  return target.savePng(path, &error);
}

}  // namespace eng::sdl
