/*
 * Switches a store item's child controls to one of three looks. Refresh() derives owned or for
 * sale from the saved keys, but no key is read for the selected look, so callers apply Selected()
 * after Refresh() or it is overwritten.
 */
#include "game/home/store_item_looks.h"

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "game/common/pref_keys.h"

namespace game::store_looks {

namespace {
// The position in the array is the child index, and hidden children are written as well as shown
// ones, so nothing of the previous look remains.
void apply(eng::GameObject& item, const std::array<bool, 5>& shown) {
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) SetChild(item, i, shown[i]);
}
}  // namespace

void SetChild(eng::GameObject& item, int index, bool shown) {
  if (eng::GameObject* c = item.child(static_cast<std::size_t>(index))) {
    c->setActive(shown);
    return;
  }
  item.world().log().faultOnce("store-item-child-" + item.path() + "-" + std::to_string(index),
                               "Store item \"" + item.path() + "\" has no child " + std::to_string(index) +
                                   ": its look cannot be set");
}

bool IsOwned(const eng::GameObject& item, const eng::PrefStore& prefs) {
  // Any value other than the owned marker counts as not owned.
  return prefs.getString(item.name()) == keys::Owned;
}

void Refresh(const std::vector<eng::Ref<eng::GameObject>>& items, const eng::PrefStore& prefs) {
  for (const eng::Ref<eng::GameObject>& ref : items) {
    eng::GameObject* item = ref.get();
    if (item == nullptr) continue;
    if (IsOwned(*item, prefs))
      Owned(*item);
    else
      ForSale(*item);
  }
}

// Read by index: true at 0 and 4 shows the buy and watch-ad controls and hides 1, 2 and 3.
void ForSale(eng::GameObject& item) { apply(item, {true, false, false, false, true}); }
void Owned(eng::GameObject& item) { apply(item, {false, false, false, true, false}); }
void Selected(eng::GameObject& item) { apply(item, {false, true, true, false, false}); }

}  // namespace game::store_looks
