#include "game/home/level_btn_script.h"

#include <cmath>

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
  f.handler("OnLockedLevel", this, &LevelBtnScript::OnLockedLevel);
}

void LevelBtnScript::OnLockedLevel() {
  // An open level's number lies over its tile and takes the press; should a
  // press still reach the tile, it is not a locked level's.
  if (const eng::GameObject* number = gameObject().child(1); number != nullptr && number->activeSelf()) return;
  home_cues::ButtonClick(*this);
  if (!shaking_) startSequence(shakeTile());
}

// Side to side, a few logical pixels, dying away over a third of a second.
eng::Sequence LevelBtnScript::shakeTile() {
  eng::GameObject* tile = gameObject().child(0);
  if (tile == nullptr) co_return;
  shaking_ = true;
  constexpr double kLength = 0.33;
  constexpr double kFrame = 1.0 / 60;
  constexpr float kReach = 14;  // logical pixels at the start
  const eng::Vec3 rest = tile->localPosition();
  const double startedAt = world().time();
  for (double t = 0; t < kLength; t = world().time() - startedAt) {
    const double fade = 1 - t / kLength;
    const float dx = static_cast<float>(kReach * fade * std::sin(t * 2 * 3.14159265358979 * 9));
    tile->setLocalPosition({rest.x + dx, rest.y, rest.z});
    co_await wait(kFrame);
  }
  tile->setLocalPosition(rest);
  shaking_ = false;
}

void LevelBtnScript::OnSelectedLevel() {
  home_cues::ButtonClick(*this);
  prefs().setFloat(keys::FillLevelUi, 0);
  const std::string& name = gameObject().name();
  int chosen = 0;
  if (!parseWholeNumber(name, chosen)) {
    log().fault("LevelBtnScript: level button \"" + gameObject().path() + "\" is not named by a level number");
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
