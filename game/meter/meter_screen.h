#pragma once
// What the meter asks of the screen it plays on, and nothing more: the level
// screen (UiManager) is one, and tells the meter so as it starts
// (Rotation::playOn). The meter knows no other part of the screen; the
// screen reaches the meter only through Rotation's operations for it.
#include "engine/core/behaviour.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class MeterScreen : public eng::Behaviour {
 public:
  // The play overlay is up: a tap may stop the arrow.
  virtual bool takesTaps() const = 0;
  // The player has stopped the arrow once: the hint hand goes for good.
  virtual void dismissHand() = 0;
  // The meter's number (always a whole number: the meter reads it back);
  // null when the scene has none.
  virtual eng::Text* meterText() const = 0;
  // A failed stop's end: the lose panel over the play overlay, showing the
  // level's win percentage.
  virtual void showLosePanel(float percent) = 0;
  // A double-score period runs (its button shows the running face).
  virtual bool doubleScoreRunning() const = 0;
  // The character on show, or null.
  virtual eng::GameObject* characterOnShow() const = 0;
};

}  // namespace game
