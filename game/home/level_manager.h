#pragma once
// The level lists of the level select. Each sets the looks of its level
// buttons once, in its start step, from the level keys: entry k of Alllevel
// is the button of level k + 1, whose child 0 shows the tile picture and
// child 1 the number (hidden while the level is locked).
//
// Two classes with the same fields and step, so that a panel can carry two
// lists side by side; each maps its own entry 0 to level 1.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace game {

class LevelManager final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "LevelManager"; }
  void declareFields(eng::Fields& f) override;
  void start() override;

  std::vector<eng::Ref<eng::GameObject>> Alllevel;
  std::string Lock;        // picture of a locked level
  std::string UnSelected;  // picture of a level reached earlier
  std::string Selected;    // picture of the current level
};

class Levels final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "Levels"; }
  void declareFields(eng::Fields& f) override;
  void start() override;

  std::vector<eng::Ref<eng::GameObject>> Alllevel;
  std::string Lock;
  std::string UnSelected;
  std::string Selected;
};

}  // namespace game
