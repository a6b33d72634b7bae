#pragma once
// How a line of text looks: a label's style, and what a canvas draws text
// with. It lives with the UI, below the renderer that draws labels, so the
// UI's components need nothing of the drawing side.
#include "engine/core/math.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float size = 48;  // cap-to-descender height in picture units
  Color color{};
  TextAlign align = TextAlign::Center;
  Color outline{0, 0, 0, 0};  // alpha 0: no outline
  float outlineWidth = 0;
};

}  // namespace eng
