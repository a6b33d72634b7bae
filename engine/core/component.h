#pragma once
// A component is attached to one game object and dies with it.
#include <string_view>

#include "engine/core/object.h"

namespace eng {

class GameObject;

class Component : public Object {
 public:
  GameObject& gameObject() const { return *owner_; }
  // The name the content files use for this type ("Image", "Rotation", ...).
  virtual std::string_view typeName() const = 0;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
};

}  // namespace eng
