/*
 * Paints the level select's buttons from the saved level keys. Both list classes pass themselves
 * to the same two templates, one binding the scene's fields and one run from start(), so the two
 * lists cannot drift apart. Nothing here repaints a button after that step.
 */
#include "game/home/level_manager.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/image.h"
#include "game/common/pref_keys.h"

namespace game {

namespace {

// The one body of both lists' declarations and start steps.
template <class List>
void declareListFields(List& list, eng::Fields& f) {
  f.field("Alllevel", list.Alllevel);
  f.field("Lock", list.Lock);
  f.field("UnSelected", list.UnSelected);
  f.field("Selected", list.Selected);
}

template <class List>
void showLevelLooks(const List& list) {
  for (std::size_t k = 0; k < list.Alllevel.size(); ++k) {
    eng::GameObject* button = list.Alllevel[k].get();
    if (button == nullptr) continue;  // the loader has reported the bad path
    // Position in the list decides the level, not the button's name: entry 0 reads the key of
    // level 1, entry 19 that of level 20.
    const int v = list.prefs().getInt(keys::levelKey(static_cast<int>(k) + 1));
    eng::GameObject* tile = button->child(0);
    eng::GameObject* number = button->child(1);
    eng::Image* picture = tile != nullptr ? tile->template getComponent<eng::Image>() : nullptr;
    if (picture == nullptr || number == nullptr) {
      list.log().faultOnce("level-button-" + button->path(),
                           std::string(list.typeName()) + ": level button \"" + button->path() +
                               "\" needs a picture on child 0 and the number on child 1");
      continue;
    }
    // Only the current and locked values are tested, so whatever else the key holds counts as
    // reached and gets UnSelected with its number shown.
    picture->picture = v == keys::LevelCurrent ? list.Selected : v != keys::LevelLocked ? list.UnSelected : list.Lock;
    number->setActive(v != keys::LevelLocked);
  }
}

}  // namespace

void LevelManager::declareFields(eng::Fields& f) { declareListFields(*this, f); }
void LevelManager::start() { showLevelLooks(*this); }

void Levels::declareFields(eng::Fields& f) { declareListFields(*this, f); }
void Levels::start() { showLevelLooks(*this); }

}  // namespace game
