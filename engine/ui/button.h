#pragma once
// A button: a tap on its rectangle selects it and, while it is enabled
// (interactable), calls its handler.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace eng {

class Button final : public Component {
 public:
  std::string_view typeName() const override { return "Button"; }

  bool interactable = true;
  std::function<void()> onClick;
  std::string handlerName;  // as bound in the content, for reports
};

}  // namespace eng
