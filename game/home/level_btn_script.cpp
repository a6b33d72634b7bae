#include "game/home/level_btn_script.h"

#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"
#include "game/home/home_cues.h"

namespace game {

namespace {
// The whole text as a whole number, or nothing.
bool parseWholeNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && stop == end;
}
}  // namespace

void LevelBtnScript::declareFields(eng::Fields& f) {
  f.handler("OnSelectedLevel", this, &LevelBtnScript::OnSelectedLevel);
}

void LevelBtnScript::OnSelectedLevel() {
  home_cues::ButtonClick(*this);
  prefs().setFloat(keys::FillLevelUi, 0);
  const std::string& name = gameObject().name();
  int chosen = 0;
  if (!parseWholeNumber(name, chosen)) {
    log().error("LevelBtnScript: level button \"" + gameObject().path() + "\" is not named by a level number");
    return;
  }
  const int previous = prefs().getInt(keys::Level);
  prefs().setInt(keys::Level, chosen);
  // The previous level first: choosing the current level leaves its key at 1.
  prefs().setInt(keys::levelKey(previous), keys::LevelReached);
  prefs().setInt(name, keys::LevelCurrent);
  world().loadScene(1);
}

}  // namespace game
