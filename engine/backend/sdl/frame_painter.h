#pragma once
// Draws the world into an SDL renderer: the portrait frame (1080x1920
// logical) fitted into the target with letterbox bars, through the scene
// renderer and our SDL canvas.
#include <memory>
#include <string>

struct SDL_Renderer;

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

  void draw(eng::World& world, int targetWidth, int targetHeight);

  // Off: pictures paint their still layers every frame instead of keeping
  // them as textures (to compare looks or cost).
  void setLayerCaching(bool on);
  const eng::sdl::SdlCanvas& canvas() const { return *canvas_; }

  // Renders the current frame offscreen at 1080x1920 and writes a PNG.
  static bool saveOffscreen(eng::World& world, const eng::PictureLibrary& pictures, eng::Log& log,
                            const std::string& contentDir, const std::string& path, std::string& error);

 private:
  SDL_Renderer* renderer_;
  std::unique_ptr<eng::sdl::FontCache> fonts_;
  std::unique_ptr<eng::sdl::SdlCanvas> canvas_;
  std::unique_ptr<eng::SceneRenderer> scene_;
  std::string error_;
};

}  // namespace eng::sdl
