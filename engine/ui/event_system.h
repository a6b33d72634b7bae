#pragma once
// The UI event system's state: the currently selected element. A press on a
// button selects it; a press on anything else selects nothing.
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
