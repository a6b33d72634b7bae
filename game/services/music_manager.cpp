#include "game/services/music_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"

namespace game {


namespace {
float musicVolume(const eng::PrefStore& prefs) { return prefs.getInt(keys::Music) == 1 ? 1.0f : 0.0f; }
}  // namespace

void MusicManager::awake() {
  // Entering the home scene again must not start a second track.
  instance.claim(*this);
}

void MusicManager::start() {
  if (!instance.keep(*this)) return;
  eng::AudioSource* source = gameObject().addComponent<eng::AudioSource>();
  source->loop = true;
  source->playOnAwake = true;
  source->clip = gameMusic;
  // The switch's volume before the first sample, so music that is off never
  // blips for the frame between here and update().
  source->setVolume(musicVolume(prefs()));
  audioSource = source;
  if (!gameMusic) {
    log().fault("MusicManager: no gameMusic set in the scene; the game runs without music");
    return;
  }
  source->play();
}

void MusicManager::update() {
  if (instance.isCopy(*this) || !audioSource) return;
  audioSource->setVolume(musicVolume(prefs()));
}

void MusicManager::onDestroy() {
  instance.release(*this);
}

void MusicManager::declareFields(eng::Fields& f) { f.field("gameMusic", gameMusic); }

}  // namespace game
