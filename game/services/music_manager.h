#pragma once
// The music service: the background music in a loop for the whole app run.
// The music switch only mutes; the track is never stopped or restarted, so
// switched on again it is heard from wherever it has got to.
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/common/surviving_singleton.h"
#include "engine/core/object.h"

namespace game {

class MusicManager final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "MusicManager"; }

  // The recorded music service (empty until the first instance's start).
  static constexpr SurvivingSingleton<MusicManager> instance{};

  eng::AudioClipPtr gameMusic;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void declareFields(eng::Fields& f) override;

  eng::AudioSource* player() const { return audioSource.get(); }

 private:
  eng::Ref<eng::AudioSource> audioSource;
};

}  // namespace game
