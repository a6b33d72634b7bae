#pragma once
// The three looks of a background item of the store, as the shown and hidden
// children of the item object:
//   0 buy control, 1 and 2 selected marks, 3 choose control, 4 watch-ad control.
// An item missing one of these children is a fault of the scene: logged once,
// the other children still set.
namespace eng {
class GameObject;
}

namespace game::store_looks {

void ForSale(eng::GameObject& item);   // not owned: buy and watch-ad controls
void Owned(eng::GameObject& item);     // owned, not chosen: the choose control
void Selected(eng::GameObject& item);  // chosen: the two selected marks

// Shows or hides child `index` of `item` (logged once when there is none).
void SetChild(eng::GameObject& item, int index, bool shown);

}  // namespace game::store_looks
