/*
 * Drives the home menu from two sources of truth: the preference store for level, coins and
 * switches, and the active flags of the panel objects for which screen is open. awake() makes the
 * stored values usable, start() paints the switches, store items and faces from them, and update()
 * handles the back key and then rewrites the level and coin labels. Button handlers change either
 * the panels or the store; no copy of either is kept in the class, so the next frame's reads pick
 * up the change.
 */
#include "game/home/home_manager.h"

#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "game/common/first_start.h"
#include "game/common/numbers.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/home/home_ads.h"
#include "game/home/home_cues.h"
#include "game/home/store_item_looks.h"

namespace game {

// Ties the names used by the scene to members and handlers. The strings are separate from the C++
// identifiers, so renaming a member must leave its string alone or the scene's entry no longer
// matches. CallStoreManager and SatisfiedCharacter are registered too, so they can run by name as
// well as from start(); each reads the store afresh on every call.
void HomeManager::declareFields(eng::Fields& f) {
  f.field("soundbutton", soundbutton);
  f.field("on", on);
  f.field("off", off);
  f.field("musicbutton", musicbutton);
  f.field("onbutton", onbutton);
  f.field("offbutton", offbutton);
  f.field("VibrationBtn", VibrationBtn);
  f.field("onvibration", onvibration);
  f.field("offvibration", offvibration);
  f.field("leveltextHome", leveltextHome);
  f.field("CointextSetting", CointextSetting);
  f.field("CoinScoreHomeText", CoinScoreHomeText);
  f.field("LevelTextSetting", LevelTextSetting);
  f.field("CoinScoreStoreText", CoinScoreStoreText);
  f.field("CoinScoreSatisfiedCharacterText", CoinScoreSatisfiedCharacterText);
  f.field("HomeCanvas", HomeCanvas);
  f.field("SettingCanvas", SettingCanvas);
  f.field("LevelCanvas", LevelCanvas);
  f.field("StoreCanvas", StoreCanvas);
  f.field("SatisfiedCharacterCanvas", SatisfiedCharacterCanvas);
  f.field("BgObj", BgObj);
  f.field("Face1", Face1);
  f.field("Face2", Face2);
  f.field("Face3", Face3);
  f.field("PrivacyPolicyUrl", PrivacyPolicyUrl);

  f.handler("OnSetting", this, &HomeManager::OnSetting);
  f.handler("OffSetting", this, &HomeManager::OffSetting);
  f.handler("OnLevel", this, &HomeManager::OnLevel);
  f.handler("OffLevel", this, &HomeManager::OffLevel);
  f.handler("OnStore", this, &HomeManager::OnStore);
  f.handler("OffStore", this, &HomeManager::OffStore);
  f.handler("OnSatisfiedCharacter", this, &HomeManager::OnSatisfiedCharacter);
  f.handler("OffSatisfiedCharacter", this, &HomeManager::OffSatisfiedCharacter);
  f.handler("OnPlay", this, &HomeManager::OnPlay);
  f.handler("Onsound", this, &HomeManager::Onsound);
  f.handler("Onmusic", this, &HomeManager::Onmusic);
  f.handler("Onvibration", this, &HomeManager::Onvibration);
  f.handler("OnLeaderBoard", this, &HomeManager::OnLeaderBoard);
  f.handler("OnAchivement", this, &HomeManager::OnAchivement);
  f.handler("OnPrivacyPolicy", this, &HomeManager::OnPrivacyPolicy);
  f.handler("SatisfiedCharacter", this, &HomeManager::SatisfiedCharacter);
  f.handler("CallStoreManager", this, &HomeManager::CallStoreManager);
}

void HomeManager::awake() {
  world().setTargetFrameRate(60);
  // The first two steps of the start, here rather than in start() (see the
  // note on start order in the header), still in their order.
  device().setScreenAwake(true);
  // Repair has to come before the defaults. With the marker missing but progress present, the
  // first-start step replaces any value of the wrong type: a "Coin" saved as int 982 would become
  // 0 if it had not first been turned into a float.
  repairDamagedKeys(prefs(), log());
  runFirstStartStep(prefs());
}

void HomeManager::start() {
  // The screen is kept awake and the first-start step has run, in awake().
  showSwitchFaces();
  CallStoreManager();
  SatisfiedCharacter();
  home_ads::RequestBanner(*this);
}

void HomeManager::update() {
  handleBackKey();
  refreshTexts();
}

// --- start step -------------------------------------------------------------

namespace {
// Puts a picture on the button's Image component. An unset button and a button without an Image
// end the same way: one log entry per field name, and the caller carries on.
void showPicture(const eng::Ref<eng::Button>& button, const std::string& picture, eng::Log& log,
                 std::string_view field) {
  eng::Image* image = button ? button->gameObject().getComponent<eng::Image>() : nullptr;
  if (image == nullptr) {
    log.faultOnce(std::string("home-switch-") + std::string(field),
                  "HomeManager: " + std::string(field) + " has no picture to show the switch on");
    return;
  }
  image->picture = picture;
}
}  // namespace

// Only a stored 1 shows the "on" picture; any other number shows "off".
void HomeManager::showSwitchFaces() {
  showPicture(soundbutton, prefs().getInt(keys::Sound) == 1 ? on : off, log(), "soundbutton");
  showPicture(musicbutton, prefs().getInt(keys::Music) == 1 ? onbutton : offbutton, log(), "musicbutton");
  showPicture(VibrationBtn, prefs().getInt(keys::Vibration) == 1 ? onvibration : offvibration, log(),
              "VibrationBtn");
}

// Applies the owned look to each background item the player has, then marks the chosen one. An
// item that is chosen but not owned is left as the scene laid it out, because the ownership test
// comes first.
void HomeManager::CallStoreManager() {
  for (const eng::Ref<eng::GameObject>& ref : BgObj) {
    eng::GameObject* item = ref.get();
    if (item == nullptr) continue;
    if (!store_looks::IsOwned(*item, prefs())) continue;  // keeps its scene layout
    store_looks::Owned(*item);
    // The object's name is compared with the stored background name, so a store item must be named
    // exactly like its key, for example "Theme-0". These child states are set after Owned(), so
    // they have the last word on children 0 to 3.
    if (item->name() == prefs().getString(keys::BackgroundNo)) {
      store_looks::SetChild(*item, 1, true);
      store_looks::SetChild(*item, 2, true);
      store_looks::SetChild(*item, 0, false);
      store_looks::SetChild(*item, 3, false);
    }
  }
}

// The faces drop away as the level rises: level 10 shows all three, 11 hides Face1, 21 leaves only
// Face3, and 31 leaves none.
void HomeManager::SatisfiedCharacter() {
  const int level = prefs().getInt(keys::Level);
  setActive(Face1, level <= 10, "Face1");
  setActive(Face2, level <= 20, "Face2");
  setActive(Face3, level <= 30, "Face3");
}

// --- each frame -------------------------------------------------------------

void HomeManager::handleBackKey() {
  // The tests run in a fixed order and one release acts on one panel at most. Quitting needs all
  // four sub-panels closed; HomeCanvas itself is not consulted, and an unset panel counts as
  // closed.
  if (!input().backReleasedThisFrame()) return;
  if (activeSelf(SettingCanvas)) {
    OffSetting();
  } else if (activeSelf(LevelCanvas)) {
    OffLevel();
  } else if (!activeSelf(StoreCanvas) && !activeSelf(SatisfiedCharacterCanvas)) {
    // Settings and level select are known to be closed here.
    device().quit();
  } else if (activeSelf(StoreCanvas)) {
    OffStore();
  } else {
    // Reached only with the satisfied-character screen open, since the quit branch has already
    // taken the case where it and the store are both closed.
    OffSatisfiedCharacter();
  }
}

// Polls the store every frame, so code that changes the level or coins need not notify this
// screen. Unset labels are skipped without a log entry.
void HomeManager::refreshTexts() {
  for (const eng::Ref<eng::Text>* label : {&leveltextHome, &LevelTextSetting})
    if (eng::Text* t = label->get()) t->text = "LEVEL " + NumberText(prefs().getInt(keys::Level));
  for (const eng::Ref<eng::Text>* label :
       {&CointextSetting, &CoinScoreHomeText, &CoinScoreStoreText, &CoinScoreSatisfiedCharacterText})
    if (eng::Text* t = label->get()) t->text = CoinText(ReadCoins(prefs()));
}

// --- panel switches -----------------------------------------------------------

void HomeManager::switchPanels(PanelChange first, PanelChange second) {
  setActive(*first.panel, first.shown, first.field);
  setActive(*second.panel, second.shown, second.field);
  home_cues::ButtonClick(*this);
}

void HomeManager::OnSetting() {
  switchPanels({&SettingCanvas, "SettingCanvas", true}, {&HomeCanvas, "HomeCanvas", false});
}
void HomeManager::OffSetting() {
  switchPanels({&HomeCanvas, "HomeCanvas", true}, {&SettingCanvas, "SettingCanvas", false});
}
void HomeManager::OnLevel() {
  switchPanels({&HomeCanvas, "HomeCanvas", false}, {&LevelCanvas, "LevelCanvas", true});
}
void HomeManager::OffLevel() {
  switchPanels({&HomeCanvas, "HomeCanvas", true}, {&LevelCanvas, "LevelCanvas", false});
}
void HomeManager::OnStore() {
  switchPanels({&HomeCanvas, "HomeCanvas", false}, {&StoreCanvas, "StoreCanvas", true});
}
void HomeManager::OffStore() {
  switchPanels({&StoreCanvas, "StoreCanvas", false}, {&HomeCanvas, "HomeCanvas", true});
}
void HomeManager::OnSatisfiedCharacter() {
  switchPanels({&SatisfiedCharacterCanvas, "SatisfiedCharacterCanvas", true}, {&HomeCanvas, "HomeCanvas", false});
}
void HomeManager::OffSatisfiedCharacter() {
  switchPanels({&SatisfiedCharacterCanvas, "SatisfiedCharacterCanvas", false}, {&HomeCanvas, "HomeCanvas", true});
}

// --- other buttons -------------------------------------------------------------

void HomeManager::OnPlay() {
  // The sound service survives the scene change, so the cue may follow the request.
  world().loadScene(1);
  home_cues::ButtonClick(*this);
}

// Any non-zero value becomes 0 and 0 becomes 1, so after a press the store holds only those two.
// The value is written even when the button has no picture to change.
void HomeManager::flipSwitch(std::string_view key, const eng::Ref<eng::Button>& button, std::string_view field,
                             const std::string& onPicture, const std::string& offPicture) {
  if (prefs().getInt(key) != 0) {
    showPicture(button, offPicture, log(), field);
    prefs().setInt(key, 0);
  } else {
    showPicture(button, onPicture, log(), field);
    prefs().setInt(key, 1);
  }
}

void HomeManager::Onsound() { flipSwitch(keys::Sound, soundbutton, "soundbutton", on, off); }
void HomeManager::Onmusic() { flipSwitch(keys::Music, musicbutton, "musicbutton", onbutton, offbutton); }
void HomeManager::Onvibration() {
  flipSwitch(keys::Vibration, VibrationBtn, "VibrationBtn", onvibration, offvibration);
}

void HomeManager::OnLeaderBoard() {
  log().info("LeaderBoard");
  home_cues::ButtonClick(*this);
}

void HomeManager::OnAchivement() {
  log().info("Achivement");
  home_cues::ButtonClick(*this);
}

void HomeManager::OnPrivacyPolicy() {
  log().info("PrivacyPolicy");
  home_cues::ButtonClick(*this);
  // Checked after the click cue, so the button still responds when no address is set; repeated
  // presses log the fault once.
  if (PrivacyPolicyUrl.empty()) {
    log().faultOnce("home-privacy-url", "HomeManager: no PrivacyPolicyUrl set in the scene, nothing to open");
    return;
  }
  device().openUrl(PrivacyPolicyUrl);
}

// --- helpers ---------------------------------------------------------------------

void HomeManager::setActive(const eng::Ref<eng::GameObject>& object, bool active, std::string_view field) {
  if (eng::GameObject* o = object.get()) {
    o->setActive(active);
    return;
  }
  log().faultOnce(std::string("home-missing-") + std::string(field),
                  "HomeManager: " + std::string(field) + " is not set in the scene");
}

// An unset object reads as inactive and is not logged here, as the back key may ask about it again
// on later presses.
bool HomeManager::activeSelf(const eng::Ref<eng::GameObject>& object) const {
  const eng::GameObject* o = object.get();
  return o != nullptr && o->activeSelf();
}

}  // namespace game
