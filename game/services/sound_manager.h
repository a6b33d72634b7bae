#pragma once
// The sound service: short cues for buttons and game events on one audio
// player of its own, most of them after a haptic preset. The first instance
// survives every scene change; a later copy removes itself when created.
//
// Callers reach it as the live SoundManager (findLive<SoundManager>());
// `instance` is only the record the creation test looks at.
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/common/surviving_singleton.h"
#include "engine/core/object.h"

namespace game {

class SoundManager final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "SoundManager"; }

  // The recorded sound service (empty until the first instance's start).
  static constexpr SurvivingSingleton<SoundManager> instance{};

  // One clip per cue, set in the scene.
  eng::AudioClipPtr buttonclickclip;
  eng::AudioClipPtr LevelWin;
  eng::AudioClipPtr LevelLose;
  eng::AudioClipPtr NetworkAlert;
  eng::AudioClipPtr Coin5x;
  eng::AudioClipPtr BuyItem;
  eng::AudioClipPtr MeterStop;
  // The character voices; the scene gives at least nine.
  std::vector<eng::AudioClipPtr> ManSound;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void declareFields(eng::Fields& f) override;

  // Cues with a haptic preset first.
  void Onbuttonclick();
  void OnMeterStop();
  void OnLevelWin();
  void OnLevelLose();
  void OnAlert();
  void OnCoin5x();
  void OnBuyItem();
  // The character's current voice, no haptics.
  void OnCharacterSound();
  // Picks at random the voice of the next progress run; plays nothing.
  void OnManSound();

  int selectedIndex() const { return SelectedIndex; }
  eng::AudioSource* player() const { return audioSource.get(); }

 private:
  enum class Preset { Selection, Rigid, Medium };
  void cue(Preset preset, const eng::AudioClipPtr& clip, std::string_view cueName);
  void playFromStart(const eng::AudioClipPtr& clip, std::string_view cueName);
  bool soundOn() const;

  eng::Ref<eng::AudioSource> audioSource;
  int SelectedIndex = 0;
};

}  // namespace game
