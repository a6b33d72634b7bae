#pragma once
// One coin of the 5X reward's burst: it scatters under physics from a small
// random push, drops its body after a random moment, then flies straight to
// the coin counter's icon and disappears there. Decoration only: the reward's
// coins are paid in one step by the level screen.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace game {

class CoinMover final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "CoinMover"; }
  void awake() override;
  void update() override;
  void declareFields(eng::Fields& fields) override;

  // Ends the scatter: removes the coin's physics body.
  void rbDisableWait();

  float speed() const { return moveSpeed; }

 private:
  eng::Ref<eng::GameObject> target;  // the counter's icon, looked up once
  float moveSpeed = 0;               // world units per second, a whole number
};

}  // namespace game
