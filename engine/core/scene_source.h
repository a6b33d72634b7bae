#pragma once
// The scenes by index, as the world loads them. Implemented by the content loader.
#include "engine/core/error.h"

namespace eng {

class World;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int sceneCount() const = 0;
  // Builds scene `index` into the world's (empty) current scene, objects not
  // yet awoken. Fails, the reason logged already, when it cannot.
  virtual Status buildScene(int index, World& world) = 0;
};

}  // namespace eng
