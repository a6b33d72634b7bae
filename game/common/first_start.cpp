#include "game/common/first_start.h"

#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"

namespace game {

void runFirstStartStep(eng::PrefStore& prefs) {
  if (!prefs.getString(keys::LevelAkvar).empty()) return;
  prefs.setFloat(keys::FillLevelUi, 0);
  prefs.setInt(keys::Level, 1);
  prefs.setInt(keys::CharacterLevel, 1);
  prefs.setInt(keys::levelKey(1), keys::LevelCurrent);
  prefs.setInt(keys::Sound, 1);
  prefs.setInt(keys::Music, 1);
  prefs.setInt(keys::Vibration, 1);
  prefs.setFloat(keys::WinFirstCount, 10);
  prefs.setFloat(keys::WinFirstNow, 0);
  prefs.setFloat(keys::Coin, 0);
  prefs.setString(keys::LevelAkvar, keys::FirstStartDone);
}

}  // namespace game
