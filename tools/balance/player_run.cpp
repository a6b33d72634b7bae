/*
 * Runs the game headless in a scratch save folder, either to let the player model play for a set
 * number of minutes or to read the store's prices off the home scene. Both paths create the
 * folder, start the game with the same kind of options and step it once before going further.
 * Results are read from the running game's preferences or scene objects, so they must be collected
 * before the function returns and the game and its folder go.
 */
#include "tools/balance/player_run.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_options.h"
#include "app/autoplay.h"
#include "app/game_app.h"
#include "tests/kit/temp_folder.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"
#include "game/home/home_manager.h"
#include "game/home/store_btn_script.h"

namespace balance {

namespace {

namespace keys = game::keys;

// Adding 0.5 before the truncating cast rounds to the nearest whole frame; a step of 1/60 s gives
// 3600 even if the division lands just under it.
constexpr long long kFramesPerMinute = static_cast<long long>(60 / app::GameApp::kHeadlessStep + 0.5);

constexpr const char* kSavePrefix = "swingmeter-balance";  // each player's own save folder, removed after

app::AppOptions HeadlessOptions(std::uint64_t seed, const std::string& saveDir) {
  app::AppOptions options;
  options.headless = true;
  options.quiet = true;
  options.seed = seed;
  options.saveDir = saveDir;
  options.scene = 0;  // the home scene writes the first-start values, as on a fresh install
  return options;
}

// A tap on no UI element: the meter's stop (the model's button presses name their button).
long long MeterTaps(const eng::FrameInput& input) {
  long long taps = 0;
  // Of three presses in one frame, one logical, one with a target path and one with neither, only
  // the last counts.
  for (const eng::PointerEvent& e : input.pointer)
    if (e.kind == eng::PointerEvent::Kind::Press && !e.logical && e.targetPath.empty()) ++taps;
  return taps;
}

// A save folder of the run's own, removed with `save`.
bool makeScratchSave(std::optional<kit::TempFolder>& save, std::string& error) {
  try {
    save.emplace(kSavePrefix);
    return true;
  } catch (const std::exception& e) {
    error = std::string("balance: cannot make a scratch save folder: ") + e.what();
    return false;
  }
}

}  // namespace

bool RunPlayer(const PlayerPlan& plan, PlayerResult& result, std::string& error) {
  // Clearing first means a failed start leaves the plan with zero counts and no coin entries.
  result = PlayerResult{};
  result.plan = plan;
  // Declared before the game so that it is destroyed after it: the folder outlives everything that
  // may still use it.
  std::optional<kit::TempFolder> save;
  if (!makeScratchSave(save, error)) return false;
  app::GameApp game(HeadlessOptions(plan.seed, save->path().string()));
  if (const eng::Status started = game.start(); !started) {
    error = started.error().text();
    return false;
  }
  game.step();
  game.world().loadSceneNow(1);
  app::Autoplay player(plan.skill, plan.seed);

  eng::PrefStore& prefs = game.prefs();
  // Counters are read after the home scene's step, and the results are differences from here: a
  // level going from 1 to 8 means 7 won.
  const int firstLevel = prefs.getInt(keys::Level);
  const int firstRetries = prefs.getInt(keys::AdsRty);
  // One entry more than the minutes, for the starting balance: 60 minutes give 61 entries.
  result.coinsByMinute.reserve(static_cast<std::size_t>(plan.minutes) + 1);
  result.coinsByMinute.push_back(prefs.getFloat(keys::Coin));
  for (int minute = 0; minute < plan.minutes; ++minute) {
    for (long long f = 0; f < kFramesPerMinute; ++f) {
      eng::FrameInput input;
      player.produce(game.world(), input);
      // Must come before the step, which takes the input by move.
      result.meterTaps += MeterTaps(input);
      game.step(std::move(input));
    }
    result.coinsByMinute.push_back(prefs.getFloat(keys::Coin));
  }
  result.levelsWon = prefs.getInt(keys::Level) - firstLevel;
  result.levelsLost = prefs.getInt(keys::AdsRty) - firstRetries;
  return true;
}

bool ReadStorePrices(std::vector<StoreItem>& items, std::string& error) {
  std::optional<kit::TempFolder> save;
  if (!makeScratchSave(save, error)) return false;
  app::GameApp game(HeadlessOptions(1, save->path().string()));
  if (const eng::Status started = game.start(); !started) {
    error = started.error().text();
    return false;
  }
  game.step();
  const game::HomeManager* home = game.world().findLive<game::HomeManager>();
  if (home == nullptr) {
    error = "balance: the home scene has no HomeManager";
    return false;
  }
  // Failures above leave the caller's list untouched; one in the loop leaves the items read so
  // far.
  items.clear();
  for (const eng::Ref<eng::GameObject>& ref : home->BgObj) {
    const eng::GameObject* item = ref.get();
    const game::StoreBtnScript* script = item != nullptr ? item->getComponent<game::StoreBtnScript>() : nullptr;
    // A price of 0 is accepted; only a negative one counts as missing.
    if (script == nullptr || script->price < 0) {
      error = "balance: store item " + (item != nullptr ? item->path() : std::string("(missing)")) + " has no price";
      return false;
    }
    items.push_back({item->name(), script->price});
  }
  return true;
}

}  // namespace balance
