#include "game/common/first_start.h"

#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/common/coin_balance.h"
#include "game/common/numbers.h"
#include "game/common/pref_keys.h"

namespace game {
namespace {

// A save that has a level or coins has been played: its first start is long
// past, whatever became of the marker (a value of the wrong type, a row that
// could not be read). Wiping it back to level 1 and no coins would lose the
// player's progress; only what is missing or unusable gets its default.
bool holdsProgress(const eng::PrefStore& prefs) {
  return prefs.hasKey(keys::Level) || prefs.hasKey(keys::Coin) ||
         prefs.hasKey(keys::CharacterLevel);
}

}  // namespace

void repairDamagedKeys(eng::PrefStore& prefs, eng::Log& log) {
  for (const std::string_view key : {keys::Level, keys::CharacterLevel, keys::Sound, keys::Music,
                                     keys::Vibration, keys::AdsRty, keys::BuyValue}) {
    if (prefs.hasKey(key)) prefs.convert(key, eng::PrefType::Int);
  }
  for (const std::string_view key :
       {keys::FillLevelUi, keys::WinFirstCount, keys::WinFirstNow, keys::TimerDouble}) {
    if (prefs.hasKey(key)) prefs.convert(key, eng::PrefType::Float);
  }
  if (prefs.typeOf(keys::Level) == eng::PrefType::Int && prefs.getInt(keys::Level) < 1) {
    log.error("Save: \"Level\" holds " + NumberText(prefs.getInt(keys::Level)) +
              ", not a level; it starts again at 1 (the old value is kept in the save's table of "
              "dropped values)");
    prefs.keepAside(keys::Level, "not a level");
    prefs.setInt(keys::Level, 1);
  }
  RepairCoins(prefs, log);
}

void runFirstStartStep(eng::PrefStore& prefs) {
  if (prefs.typeOf(keys::LevelAkvar) == eng::PrefType::String &&
      !prefs.getString(keys::LevelAkvar).empty()) {
    return;
  }
  const bool keep = holdsProgress(prefs);
  const auto setInt = [&](std::string_view key, std::int32_t value) {
    if (!keep || prefs.typeOf(key) != eng::PrefType::Int) prefs.setInt(key, value);
  };
  const auto setFloat = [&](std::string_view key, float value) {
    if (!keep || prefs.typeOf(key) != eng::PrefType::Float) prefs.setFloat(key, value);
  };
  setFloat(keys::FillLevelUi, 0);
  setInt(keys::Level, 1);
  setInt(keys::CharacterLevel, 1);
  if (!keep) prefs.setInt(keys::levelKey(1), keys::LevelCurrent);
  setInt(keys::Sound, 1);
  setInt(keys::Music, 1);
  setInt(keys::Vibration, 1);
  setFloat(keys::WinFirstCount, 10);
  setFloat(keys::WinFirstNow, 0);
  setFloat(keys::Coin, 0);
  prefs.setString(keys::LevelAkvar, keys::FirstStartDone);
}

}  // namespace game
