#include "game/level/ad_double_score_timer.h"

#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"

namespace game {

namespace {
struct Countdown {
  float timer = 0;
};
}  // namespace

float& ADDoubeScoreTimer::timer(eng::World& world) { return world.record<Countdown>().timer; }

void ADDoubeScoreTimer::awake() { instance.claim(*this); }

void ADDoubeScoreTimer::start() { instance.keep(*this); }

void ADDoubeScoreTimer::onEnable() {
  // A copy on its way out must not wind the running period back to what the
  // store held a frame ago.
  if (instance.isCopy(*this)) return;
  const float stored = prefs().getFloat(keys::TimerDouble);
  timer(world()) = stored > 0 ? stored : 0;
}

void ADDoubeScoreTimer::update() {
  if (instance.isCopy(*this)) return;
  float& timer = ADDoubeScoreTimer::timer(world());
  if (timer >= 0) {
    timer -= deltaTime();
  } else {
    timer = 0;
  }
  // While no period runs and the store already says so, writing 0 or minus
  // one frame again carries nothing (a restart reads both as no period) and
  // would cost a save commit every frame of an idle screen.
  if (timer <= 0 && prefs().getFloat(keys::TimerDouble) <= 0) return;
  prefs().setFloat(keys::TimerDouble, timer);
}

void ADDoubeScoreTimer::onDestroy() {
  instance.release(*this);
}

}  // namespace game
