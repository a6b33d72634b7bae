#include "game/home/store_manager.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "game/common/pref_keys.h"

namespace game {

void StoreManager::declareFields(eng::Fields& f) {
  f.field("Background", Background);
  f.field("BackGroundHome", BackGroundHome);
  f.field("BackGroundSetting", BackGroundSetting);
  f.field("BackGroundPanels", BackGroundPanels, eng::FieldNeed::Optional);
  f.handler("ApplyChosenBackground", [this] { ApplyChosenBackground(); });
}

void StoreManager::awake() { runDefaultBackgroundStep(prefs()); }

void StoreManager::start() { ApplyChosenBackground(); }

void runDefaultBackgroundStep(eng::PrefStore& prefs) {
  // Repeats at every start of the home scene until a first purchase or ad
  // unlock marks "OnFirstBg".
  if (!prefs.getString(keys::OnFirstBg).empty()) return;
  prefs.setString(keys::BackgroundNo, keys::backgroundName(0));
  prefs.setString(prefs.getString(keys::BackgroundNo), keys::Owned);
}

void StoreManager::ApplyChosenBackground() {
  // Each backdrop reads the choice afresh, as every display of the game does.
  show(BackGroundHome, "BackGroundHome");
  show(BackGroundSetting, "BackGroundSetting");
  for (const eng::Ref<eng::GameObject>& backdrop : BackGroundPanels) show(backdrop, "BackGroundPanels");
}

const std::string* StoreManager::pictureOf(const std::string& name) {
  if (Background.empty()) {
    log().faultOnce("store-no-pictures", "StoreManager: Background lists no pictures; backdrops left as they are");
    return nullptr;
  }
  int number = 0;
  if (!keys::backgroundNumber(name, number) || number < 0 || number >= static_cast<int>(Background.size())) {
    // Only a damaged save gets here: the store writes nothing but its own items' names.
    log().errorOnce("store-bad-background", "StoreManager: BackgroundNo \"" + name +
                                                "\" names no background of the store; showing background 0");
    number = 0;
  }
  return &Background[static_cast<std::size_t>(number)];
}

void StoreManager::show(const eng::Ref<eng::GameObject>& backdrop, std::string_view field) {
  const eng::GameObject* object = backdrop.get();
  eng::Image* image = object != nullptr ? object->getComponent<eng::Image>() : nullptr;
  if (image == nullptr) {
    log().faultOnce("store-backdrop-" + std::string(field),
                    "StoreManager: " + std::string(field) + " has no picture to show the background on");
    return;
  }
  if (const std::string* picture = pictureOf(prefs().getString(keys::BackgroundNo))) image->picture = *picture;
}

}  // namespace game
