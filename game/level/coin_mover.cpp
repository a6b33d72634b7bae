#include "game/level/coin_mover.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"

namespace game {

namespace {
constexpr std::string_view kTargetPath = "UiCanvas/SafeArea/CoinBg/Coin";
// The speed's bounds, in the order they are drawn with: 20 can come up, 15 cannot.
constexpr int kSpeedFirstBound = 20;
constexpr int kSpeedSecondBound = 15;
constexpr float kPushX = 0.5f, kPushY = 0.6f;  // the push's direction, drawn in +-these
constexpr float kPushStrength = 180;
constexpr float kScatterMin = 0.25f, kScatterMax = 0.65f;  // seconds under physics
}  // namespace

void CoinMover::declareFields(eng::Fields& f) { f.handler("rbDisableWait", [this] { rbDisableWait(); }); }

void CoinMover::awake() {
  moveSpeed = static_cast<float>(random().between(kSpeedFirstBound, kSpeedSecondBound));
  target = world().find(kTargetPath);
  if (!target) log().faultOnce("coin-no-target", "CoinMover: no object at \"UiCanvas/SafeArea/CoinBg/Coin\"");
  const float rx = random().range(-kPushX, kPushX);
  const float ry = random().range(-kPushY, kPushY);
  if (auto* body = gameObject().getComponent<eng::Rigidbody2D>())
    body->addForce({rx * kPushStrength, ry * kPushStrength});
  else
    log().faultOnce("coin-no-body", "CoinMover: the coin has no Rigidbody2D; it flies at once");
  invoke(&CoinMover::rbDisableWait, "rbDisableWait", random().range(kScatterMin, kScatterMax));
}

void CoinMover::rbDisableWait() {
  if (auto* body = gameObject().getComponent<eng::Rigidbody2D>()) world().destroy(body);
}

void CoinMover::update() {
  if (gameObject().getComponent<eng::Rigidbody2D>() != nullptr) return;  // still scattering
  if (!target) return;
  const eng::Vec3 goal = target->position();
  const eng::Vec3 here = gameObject().position();
  const float dx = goal.x - here.x, dy = goal.y - here.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float s = moveSpeed * deltaTime();
  const bool arrives = d == 0 || (s >= 0 && d <= s);
  const eng::Vec3 next = arrives ? eng::Vec3{goal.x, goal.y, 0} : eng::Vec3{here.x + dx / d * s, here.y + dy / d * s, 0};
  gameObject().setPosition(next);
  // Gone the frame it lands on the icon's place. Not told by its distance to
  // the icon: that is the icon's depth, which is the layout's to choose.
  if (arrives) world().destroy(&gameObject());
}

}  // namespace game
