/*
 * Takes in a frame's input; the press flag starts afresh, the last position carries over.
 */
#include "engine/core/input.h"

namespace eng {

void Input::beginFrame(FrameInput input) {
  input_ = std::move(input);
  pressed_ = false;
  for (const auto& e : input_.pointer) {
    if (e.kind == PointerEvent::Kind::Press) pressed_ = true;
    if (e.logical) lastPosition_ = e.logical;
  }
}

}  // namespace eng
