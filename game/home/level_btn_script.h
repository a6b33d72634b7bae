#pragma once
// A level button of the level select. Its object is named by its level
// number ("1", "2", ...); pressing it makes that level the one to play and
// starts the game scene.
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

class LevelBtnScript final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "LevelBtnScript"; }
  void declareFields(eng::Fields& f) override;

  void OnSelectedLevel();
  // A press on a locked level's tile: the click cue and a short shake, so the
  // press is seen to have landed on something that is not open yet.
  void OnLockedLevel();

 private:
  eng::Sequence shakeTile();
  bool shaking_ = false;
};

}  // namespace game
