// The player model on the real game: a skilled one wins level after level
// without a loss; a clumsy one fails stops and retries.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "game/common/first_start.h"
#include "game/common/pref_keys.h"
#include "tests/kit/game_harness.h"

namespace {

namespace keys = game::keys;

struct Outcome {
  int levelsWon;
  int retries;
};

Outcome Play(float skill, double seconds) {
  kit::HarnessOptions options;
  options.autoplay = skill;
  options.seed = 11;
  kit::GameHarness h(options);
  game::runFirstStartStep(h.prefs());
  h.world().loadSceneNow(1);
  h.seconds(seconds);
  EXPECT_EQ(h.world().sceneIndex(), 1) << "the player never leaves the level screen";
  return {h.prefs().getInt(keys::Level) - 1, h.prefs().getInt(keys::AdsRty)};
}

TEST(Autoplay, ASkilledPlayerWinsLevelAfterLevel) {
  const Outcome o = Play(1.0f, 300);
  EXPECT_GE(o.levelsWon, 8);
  EXPECT_EQ(o.retries, 0);
}

TEST(Autoplay, AClumsyPlayerFailsAndRetries) {
  const Outcome o = Play(0.0f, 600);
  EXPECT_GT(o.retries, 0);
  EXPECT_GT(o.levelsWon, 0) << "it still lands scoring stops";
}

}  // namespace
