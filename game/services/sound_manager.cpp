/*
 * Plays short cues through one audio source that the surviving instance creates in start(). The
 * public cue methods pass a haptic preset, a clip and their own name to cue(), which asks the
 * vibration service first and then, if the sound switch is on, hands the clip to playFromStart().
 * Voices work in two steps: OnManSound() stores an index and OnCharacterSound() plays the clip at
 * that index, as often as it is called, until another is picked.
 */
#include "game/services/sound_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"
#include "game/services/vibration_manager.h"

namespace game {


void SoundManager::awake() {
  // A later load of the home scene brings a copy; the survivor keeps the job.
  instance.claim(*this);
}

// Where keep() returns false, no source is added and audioSource stays empty, which update() and
// playFromStart() both test before using it.
void SoundManager::start() {
  if (!instance.keep(*this)) return;
  eng::AudioSource* source = gameObject().addComponent<eng::AudioSource>();
  source->loop = false;
  source->playOnAwake = false;
  source->setVolume(1);
  audioSource = source;
}

void SoundManager::update() {
  if (instance.isCopy(*this) || !audioSource) return;
  // Setting the volume every update lets a change of the switch reach a cue that is already
  // playing; the soundOn() tests elsewhere only decide whether a new one starts.
  audioSource->setVolume(soundOn() ? 1.0f : 0.0f);
}

void SoundManager::onDestroy() {
  instance.release(*this);
}

void SoundManager::declareFields(eng::Fields& f) {
  f.field("buttonclickclip", buttonclickclip);
  f.field("LevelWin", LevelWin);
  f.field("LevelLose", LevelLose);
  f.field("NetworkAlert", NetworkAlert);
  f.field("Coin5x", Coin5x);
  f.field("BuyItem", BuyItem);
  f.field("MeterStop", MeterStop);
  f.field("ManSound", ManSound);
  f.handler("Onbuttonclick", this, &SoundManager::Onbuttonclick);
  f.handler("OnMeterStop", this, &SoundManager::OnMeterStop);
  f.handler("OnLevelWin", this, &SoundManager::OnLevelWin);
  f.handler("OnLevelLose", this, &SoundManager::OnLevelLose);
  f.handler("OnAlert", this, &SoundManager::OnAlert);
  f.handler("OnCoin5x", this, &SoundManager::OnCoin5x);
  f.handler("OnBuyItem", this, &SoundManager::OnBuyItem);
  f.handler("OnCharacterSound", this, &SoundManager::OnCharacterSound);
  f.handler("OnManSound", this, &SoundManager::OnManSound);
}

// Only a stored value of exactly 1 counts as on.
bool SoundManager::soundOn() const { return prefs().getInt(keys::Sound) == 1; }

void SoundManager::Onbuttonclick() { cue(Preset::Selection, buttonclickclip, "Onbuttonclick"); }
void SoundManager::OnMeterStop() { cue(Preset::Rigid, MeterStop, "OnMeterStop"); }
void SoundManager::OnLevelWin() { cue(Preset::Medium, LevelWin, "OnLevelWin"); }
void SoundManager::OnLevelLose() { cue(Preset::Medium, LevelLose, "OnLevelLose"); }
void SoundManager::OnAlert() { cue(Preset::Rigid, NetworkAlert, "OnAlert"); }
void SoundManager::OnCoin5x() { cue(Preset::Rigid, Coin5x, "OnCoin5x"); }
void SoundManager::OnBuyItem() { cue(Preset::Rigid, BuyItem, "OnBuyItem"); }

void SoundManager::cue(Preset preset, const eng::AudioClipPtr& clip, std::string_view cueName) {
  // The preset plays whatever the sound switch says; the vibration switch is
  // the vibration service's business.
  if (VibrationManager* vibration = findLive<VibrationManager>()) {
    switch (preset) {
      case Preset::Selection: vibration->FirstLite(); break;
      case Preset::Rigid: vibration->SecondLite(); break;
      case Preset::Medium: vibration->FourthLite(); break;
    }
  } else {
    log().infoOnce("SoundManager.noVibrationManager",
                   "SoundManager: no VibrationManager in this scene; cues play without haptics");
  }
  // The switch is tested before the clip, so a cue without a clip is reported only while sound is
  // on.
  if (soundOn()) playFromStart(clip, cueName);
}

void SoundManager::OnCharacterSound() {
  if (!soundOn()) return;
  const auto index = static_cast<std::size_t>(SelectedIndex);
  // The sign is tested on the int because a negative value cast to size_t turns into a huge index.
  // With nine clips, indexes 0 to 8 pass and 9 is refused.
  if (SelectedIndex < 0 || index >= ManSound.size()) {
    log().faultOnce("SoundManager.voiceMissing",
                    "SoundManager.OnCharacterSound: ManSound holds " + std::to_string(ManSound.size()) +
                        " clips, none at index " + std::to_string(SelectedIndex) + "; the voice is skipped");
    return;
  }
  playFromStart(ManSound[index], "OnCharacterSound");
}

void SoundManager::OnManSound() {
  const int n = random().range(1, 10);
  // Reverses the draw: 1 selects index 8 and 9 selects index 0, which is why ManSound needs nine
  // clips. The choice stays in SelectedIndex for later OnCharacterSound() calls.
  SelectedIndex = 9 - n;
}

void SoundManager::playFromStart(const eng::AudioClipPtr& clip, std::string_view cueName) {
  if (!audioSource) return;  // a copy, or a cue before our first frame
  if (!clip) {
    // The key includes the cue name, so each cue with no clip gets its own report.
    log().faultOnce(std::string("SoundManager.noClip.") + std::string(cueName),
                    "SoundManager." + std::string(cueName) + ": no clip set in the scene; nothing is played");
    return;
  }
  // One player for every cue: starting this one cuts off whatever played.
  audioSource->clip = clip;
  audioSource->play();
}

}  // namespace game
