#pragma once
// A picture drawn in the object's rectangle, tinted, optionally filled only
// part-way (the fill amount is held to 0..1).
#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

enum class FillMethod { None, Horizontal, Vertical };

class Image final : public Component {
 public:
  std::string_view typeName() const override { return "Image"; }

  std::string picture;  // name in the picture library; empty draws nothing
  Color color{};
  FillMethod fillMethod = FillMethod::None;
  // A picture that catches presses (a panel's backdrop) keeps them from the
  // buttons drawn beneath it; a press on it selects nothing.
  bool raycastTarget = false;

  float fillAmount() const { return fillAmount_; }
  // NaN (a 0/0 from game arithmetic) reads as empty rather than poisoning the draw.
  void setFillAmount(float amount) { fillAmount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f; }

 private:
  float fillAmount_ = 1;
};

}  // namespace eng
