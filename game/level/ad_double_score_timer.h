#pragma once
// The double-score period's countdown. One object of the scene content
// carries it; the first copy records itself and survives scene changes,
// and a copy that comes with a later scene load removes its own object.
//
// The seconds left are kept under "TimerDouble" every frame of a period, so
// a period goes on over scene changes and a restart of the app, and counts
// only while the app runs. Without a period nothing is written once the
// store holds 0 or less.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/common/surviving_singleton.h"

namespace game {

class ADDoubeScoreTimer final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "ADDoubeScoreTimer"; }
  void awake() override;
  void start() override;
  void onEnable() override;
  void update() override;
  void onDestroy() override;

  // Seconds left of the double-score period of `world`; above 0 while one
  // runs. A record of the world: it goes on over scene changes and ends
  // with the world.
  static float& timer(eng::World& world);

 private:
  static constexpr SurvivingSingleton<ADDoubeScoreTimer> instance{};
};

}  // namespace game
