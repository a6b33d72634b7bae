#pragma once
// Draws the world into an SDL renderer: the portrait frame (1080x1920
// logical) fitted into the target with letterbox bars, through the scene
// renderer and our SDL canvas.
//
// Most frames change a small part of the screen (the arrow, a number), so
// the painter keeps the last frame in a texture and redraws only where the
// frame differs from it: each frame is first surveyed (every draw listed
// with its look and bounds, and held, nothing rasterised), compared with the
// last one (see FrameDamage), and only the damaged rectangles get the held
// draws, cut to them. A frame that changed nothing draws nothing and need
// not be shown.
// With a full redraw, or where the renderer cannot keep a texture, every
// frame is drawn whole straight into the target, as a reference.
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_canvas.h"
#include "engine/backend/sdl/still_underlay.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {
class Log;
class PictureLibrary;
class SceneRenderer;
class World;
namespace sdl {
class FontCache;
class SdlCanvas;
}  // namespace sdl
}  // namespace eng

namespace eng::sdl {

struct Viewport {
  float x = 0, y = 0, width = 0, height = 0;  // target pixels
};

// The largest 9:16 rectangle centred in a target of the given size.
Viewport fitPortrait(int targetWidth, int targetHeight);

class FramePainter {
 public:
  FramePainter(SDL_Renderer* renderer, const eng::PictureLibrary& pictures, eng::Log& log,
               const std::string& contentDir);
  ~FramePainter();
  bool ok() const;
  const std::string& error() const { return error_; }

  // Brings the frame up to date with the world; true when it changed since
  // the last call. With a kept frame the target is left as it was: show()
  // puts the frame on it.
  bool draw(eng::World& world, int targetWidth, int targetHeight);
  // Copies the kept frame onto the renderer's current target (nothing to do
  // when the frame was drawn straight into it).
  void show();

  // On: every frame is drawn whole into the target, as before frames were kept.
  void setFullRedraw(bool on);
  bool fullRedraw() const { return fullRedraw_; }
  // On: the target itself keeps what was drawn into it from frame to frame
  // (a back buffer that is never swapped), so the damage is redrawn there
  // and no texture is kept.
  void setTargetKeepsFrame(bool on);
  // Where the last draw() changed the target (all of it for a full draw).
  const std::vector<SdlCanvas::PixelRect>& lastDamage() const { return lastDamage_; }

  // Pixels drawn again by the last draw() (the whole target for a full one).
  long long lastDrawnPixels() const;
  // Of those, the pixels shown from a copy of the still scene under what
  // moves (see StillUnderlay), and the pixels of that copy painted again.
  long long lastCopiedPixels() const { return lastCopied_; }
  long long lastUnderlayPaintedPixels() const { return lastUnderlayPainted_; }

  // Off: every damaged rectangle is drawn from the background up (to
  // compare looks or cost).
  void setStillUnderlay(bool on);

  // Off: pictures paint their still layers every frame instead of keeping
  // them as textures (to compare looks or cost).
  void setLayerCaching(bool on);
  const eng::sdl::SdlCanvas& canvas() const { return *canvas_; }

  // Renders the current frame offscreen at 1080x1920 and writes a PNG.
  static bool saveOffscreen(eng::World& world, const eng::PictureLibrary& pictures, eng::Log& log,
                            const std::string& contentDir, const std::string& path, std::string& error);

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const;
  };
  void dropTarget(std::unique_ptr<SDL_Texture, TextureDeleter>& texture);
  void walk(eng::World& world, const Viewport& v);
  void paintBackdrop(const Viewport& v, int targetWidth, int targetHeight, const SdlCanvas::PixelRect* within);
  bool keepFrame(int targetWidth, int targetHeight);
  void redrawDamage(eng::World& world, const Viewport& v, int targetWidth, int targetHeight);
  bool underlayReady(int targetWidth, int targetHeight);
  void paintUnderlay(const Viewport& v, const std::vector<StillUnderlay::Build>& builds);
  void redrawPasses(const Viewport& v, const std::vector<StillUnderlay::Pass>& passes);

  SDL_Renderer* renderer_;
  bool fullRedraw_ = false;
  bool targetKeeps_ = false;
  std::vector<SdlCanvas::PixelRect> lastDamage_;
  std::unique_ptr<SDL_Texture, TextureDeleter> kept_;  // the last frame, when frames are kept
  int keptWidth_ = 0, keptHeight_ = 0;
  bool keptValid_ = false;   // whether kept_ holds the frame surveyed in previous_
  bool cannotKeep_ = false;  // the renderer refused the texture: draw straight
  SdlCanvas::SurveyedFrame previous_;
  // The still scene under what moves, where the renderer can keep it.
  bool underlayOn_ = true;
  bool cannotUnderlay_ = false;
  std::unique_ptr<SDL_Texture, TextureDeleter> under_;
  StillUnderlay still_;
  long long lastCopied_ = 0;
  long long lastUnderlayPainted_ = 0;
  std::unique_ptr<eng::sdl::FontCache> fonts_;
  std::unique_ptr<eng::sdl::SdlCanvas> canvas_;
  std::unique_ptr<eng::SceneRenderer> scene_;
  std::string error_;
};

}  // namespace eng::sdl
