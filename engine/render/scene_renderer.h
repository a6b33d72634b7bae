#pragma once
// Draws a world: roots in sorting order, each tree in hierarchy order, every
// Image through its painter and every Text as a line of text, in the
// object's world transform. The canvas maps world units to its target.
#include <set>
#include <string>
#include <vector>

namespace eng {

class Canvas;
class GameObject;
class Log;
class PictureLibrary;
class World;

class SceneRenderer {
 public:
  SceneRenderer(const PictureLibrary& pictures, Log& log) : pictures_(pictures), log_(log) {}
  void draw(World& world, Canvas& canvas);

 private:
  void drawObject(const GameObject& object, Canvas& canvas, double now);
  const PictureLibrary& pictures_;
  Log& log_;
  std::set<std::string, std::less<>> missing_;
  std::vector<GameObject*> roots_;  // reused: the roots are listed every frame
};

}  // namespace eng
