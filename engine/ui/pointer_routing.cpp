#include "engine/ui/pointer_routing.h"

#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace eng {

namespace {
bool hits(const GameObject& o, Vec2 worldPoint) {
  const Vec3 p = o.position();
  const Vec3 s = o.lossyScale();
  const float hw = std::abs(o.size().x * s.x) / 2, hh = std::abs(o.size().y * s.y) / 2;
  return worldPoint.x >= p.x - hw && worldPoint.x <= p.x + hw && worldPoint.y >= p.y - hh &&
         worldPoint.y <= p.y + hh;
}

bool catchesPresses(const GameObject& o) {
  if (o.getComponent<Button>() != nullptr) return true;
  const Image* image = o.getComponent<Image>();
  return image != nullptr && image->raycastTarget;
}

// What a press lands on: the button or press-catching picture drawn last (on
// top) under the point. A panel's backdrop thus shields the buttons behind it.
void topTargetAt(GameObject& o, Vec2 worldPoint, GameObject*& best) {
  if (!o.activeSelf() || o.isDestroying()) return;
  if (catchesPresses(o) && hits(o, worldPoint)) best = &o;
  for (const auto& c : o.children()) topTargetAt(*c, worldPoint, best);
}
}  // namespace

void PointerRouting::run(World& world) {
  const std::vector<PointerEvent>& events = world.input().frame().pointer;
  for (const PointerEvent& e : events) {
    GameObject* target = nullptr;
    if (!e.targetPath.empty()) {
      target = world.find(e.targetPath);
      if (target != nullptr && (!target->activeInHierarchy() || target->getComponent<Button>() == nullptr))
        target = nullptr;
    } else if (e.logical) {
      const Vec2 w = logicalToWorld(*e.logical);
      world.rootsInDrawOrder(drawOrder_);
      for (GameObject* root : drawOrder_) topTargetAt(*root, w, target);
    }
    Button* button = target != nullptr ? target->getComponent<Button>() : nullptr;
    if (e.kind == PointerEvent::Kind::Press) {
      const bool usable = button != nullptr && button->interactable;
      world.eventSystem().setSelected(usable ? target : nullptr);
      pressedButton_ = usable ? button : nullptr;
    } else {
      // Press and release may come frames apart (a real finger); the click
      // belongs to the button that took the press, if the release is on it.
      Button* pressed = pressedButton_.get();
      pressedButton_.reset();
      if (pressed != nullptr && pressed == button && button->interactable && button->onClick) {
        const std::function<void()> handler = button->onClick;  // the handler may replace it
        handler();
      }
    }
  }
}

}  // namespace eng
