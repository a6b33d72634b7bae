#pragma once
// The background pictures of the store and the one rule for showing the
// chosen background ("BackgroundNo") behind the home screen's panels.
//
// Start order: the default background (background 0 owned and chosen until
// the first purchase or ad unlock) is written in awake(), which the engine
// sends to every behaviour of a freshly built scene before any start(). So
// the home screen's item-look pass, run in HomeManager::start(), sees
// "Theme-0" owned and chosen on the very first start whichever of the two
// objects comes first in the scene.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace eng {
class PrefStore;
}

namespace game {

// The store's default step: until a first purchase or ad unlock marks
// "OnFirstBg", background 0 is chosen and owned.
void runDefaultBackgroundStep(eng::PrefStore& prefs);

class StoreManager final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "StoreManager"; }
  void declareFields(eng::Fields& f) override;
  void awake() override;
  void start() override;

  // --- fields, in declaration order; all set in the scene -------------------
  std::vector<std::string> Background;         // pictures by background number
  eng::Ref<eng::GameObject> BackGroundHome;     // the home panel's backdrop
  eng::Ref<eng::GameObject> BackGroundSetting;  // the settings panel's backdrop
  // The backdrops of the level select, the store and the fans screen: they
  // show the chosen background too, so the whole home screen wears the
  // player's choice. Optional.
  std::vector<eng::Ref<eng::GameObject>> BackGroundPanels;

  // Shows the chosen background on every backdrop, home first, then settings.
  void ApplyChosenBackground();

 private:
  // The picture of background `name`, or background 0's (logged once) for a
  // name that numbers none of Background.
  const std::string* pictureOf(const std::string& name);
  void show(const eng::Ref<eng::GameObject>& backdrop, std::string_view field);
};

}  // namespace game
