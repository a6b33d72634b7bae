#pragma once
// The fixture of the suites that play the game scene in-process: the real
// app headless on the home scene, entered into the game scene on demand, with
// the level screen and the meter at hand.
#include <functional>

#include <gtest/gtest.h>

#include "game/level/ui_manager.h"
#include "game/meter/rotation.h"
#include "tests/kit/game_harness.h"

namespace kit {

class GameSceneTest : public ::testing::Test {
 protected:
  // Enters the game scene after `before` has written the store, and runs its first frame.
  void enter(const std::function<void(eng::PrefStore&)>& before = {}) {
    if (before) before(h.prefs());
    h.world().loadSceneNow(1);
    h.frames(1);
  }
  game::UiManager& ui() { return *h.live<game::UiManager>(); }
  game::Rotation& meter() { return *h.live<game::Rotation>(); }

  GameHarness h;  // on the home scene until a test enters the game
};

}  // namespace kit
