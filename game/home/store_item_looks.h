#pragma once
// The three looks of a background item of the store, as the shown and hidden
// children of the item object:
//   0 buy control, 1 and 2 selected marks, 3 choose control, 4 watch-ad control.
// An item missing one of these children is a fault of the scene: logged once,
// the other children still set.
#include <vector>

#include "engine/core/object.h"

namespace eng {
class GameObject;
class PrefStore;
}  // namespace eng

namespace game::store_looks {

void ForSale(eng::GameObject& item);   // not owned: buy and watch-ad controls
void Owned(eng::GameObject& item);     // owned, not chosen: the choose control
void Selected(eng::GameObject& item);  // chosen: the two selected marks

// The item's ownership key (its own name) holds the owned marker.
bool IsOwned(const eng::GameObject& item, const eng::PrefStore& prefs);

// After every store action: each item of `items` in list order gets the owned
// look if owned, else the for-sale look (the chosen one is marked after).
void Refresh(const std::vector<eng::Ref<eng::GameObject>>& items, const eng::PrefStore& prefs);

// Shows or hides child `index` of `item` (logged once when there is none).
void SetChild(eng::GameObject& item, int index, bool shown);

}  // namespace game::store_looks
