#pragma once
// The home screen: five panels (home, settings, level select, store and the
// satisfied-character screen) switched by button handlers, the three
// switches, and the level and coin texts refreshed from the save each frame.
//
// Start order in the home scene: keeping the screen awake and then the
// first-start step, the start's first two steps, run in awake(), which
// the engine sends to every behaviour of a freshly built scene before any
// start(). So every start step of the scene (the level lists, the store, the
// services, this one) reads the first-start values on the very first start,
// whatever the order of the objects. The store's default background is
// written in StoreManager::awake() for the same reason, so the item-look pass
// of this start() sees "Theme-0" owned and chosen on a fresh install.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class HomeManager final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "HomeManager"; }
  void declareFields(eng::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;

  // --- fields, in the order the scene lists them; all set in the scene -----
  eng::Ref<eng::Button> soundbutton;
  std::string on, off;  // pictures of the sound switch
  eng::Ref<eng::Button> musicbutton;
  std::string onbutton, offbutton;  // pictures of the music switch
  eng::Ref<eng::Button> VibrationBtn;
  std::string onvibration, offvibration;  // pictures of the vibration switch
  eng::Ref<eng::Text> leveltextHome;
  eng::Ref<eng::Text> CointextSetting;
  eng::Ref<eng::Text> CoinScoreHomeText;
  eng::Ref<eng::Text> LevelTextSetting;
  eng::Ref<eng::Text> CoinScoreStoreText;
  eng::Ref<eng::Text> CoinScoreSatisfiedCharacterText;
  eng::Ref<eng::GameObject> HomeCanvas;
  eng::Ref<eng::GameObject> SettingCanvas;
  eng::Ref<eng::GameObject> LevelCanvas;
  eng::Ref<eng::GameObject> StoreCanvas;  // its "SafeArea" child takes the store's notices
  eng::Ref<eng::GameObject> SatisfiedCharacterCanvas;
  std::vector<eng::Ref<eng::GameObject>> BgObj;  // the store's background items
  eng::Ref<eng::GameObject> Face1, Face2, Face3;
  // The privacy-policy web page, opened by OnPrivacyPolicy.
  std::string PrivacyPolicyUrl;

  // --- panel switches -----------------------------------------------------
  void OnSetting();
  void OffSetting();
  void OnLevel();
  void OffLevel();
  void OnStore();
  void OffStore();
  void OnSatisfiedCharacter();
  void OffSatisfiedCharacter();

  // --- the other buttons --------------------------------------------------
  void OnPlay();
  void Onsound();
  void Onmusic();
  void Onvibration();
  void OnLeaderBoard();
  void OnAchivement();
  void OnPrivacyPolicy();

  // --- run by the start step ----------------------------------------------
  // Faces of the satisfied-character screen from "Level".
  void SatisfiedCharacter();
  // The store's item-look pass: owned items, and the chosen one.
  void CallStoreManager();

 private:
  void showSwitchFaces();
  void handleBackKey();
  void refreshTexts();
  struct PanelChange {
    const eng::Ref<eng::GameObject>* panel;
    std::string_view field;
    bool shown;
  };
  // Sets `first`, then `second`, then plays the button-click cue.
  void switchPanels(PanelChange first, PanelChange second);
  void flipSwitch(std::string_view key, const eng::Ref<eng::Button>& button, std::string_view field,
                  const std::string& onPicture, const std::string& offPicture);
  void setActive(const eng::Ref<eng::GameObject>& object, bool active, std::string_view field);
  bool activeSelf(const eng::Ref<eng::GameObject>& object) const;
};

}  // namespace game
