#pragma once
// A text label drawn in the object's rectangle.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text_style.h"

namespace eng {

class Text final : public Component {
 public:
  std::string_view typeName() const override { return "Text"; }

  std::string text;
  TextStyle style;
};

}  // namespace eng
