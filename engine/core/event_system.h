#pragma once
// The UI's selection: the element the last press selected. A press on a
// button selects it; a press on anything else selects nothing. The world
// keeps it, since game code asks it every frame (the arrow ignores a tap
// that landed on a button) and pointer routing sets it.
#include "engine/core/game_object.h"

namespace eng {

class EventSystem {
 public:
  GameObject* selected() const { return selected_.get(); }
  void setSelected(GameObject* object) { selected_ = object; }

 private:
  Ref<GameObject> selected_;
};

}  // namespace eng
