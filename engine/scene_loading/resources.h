#pragma once
// Resources loaded by name: the content the code reaches without a field.
// Implemented by the content loader.
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"

namespace eng {

class GameObject;
class World;

class Resources {
 public:
  virtual ~Resources() = default;
  // A copy of the prefab `name`, named "<name>(Clone)", at the roots of the
  // current scene (or under `parent`, keeping the prefab's local transform).
  // Null, with one error line per name, when there is no such prefab.
  virtual GameObject* spawn(std::string_view name, GameObject* parent = nullptr) = 0;
  virtual bool hasPrefab(std::string_view name) const = 0;
  // An animation controller asset; null (and one error line) when missing.
  virtual ControllerPtr controller(std::string_view name) = 0;
  virtual AudioClipPtr clip(std::string_view name) = 0;
};

}  // namespace eng
