#pragma once
// A background item of the store: an object named by its background name
// ("Theme-3") whose handlers buy it with coins, unlock it by a rewarded
// video, or choose it once owned. Its price is a field of the scene; the
// item shows it on its price label as it wakes. The item's children, by
// index: 0 the buy control (its child 0 the price label), 1 and 2 the
// selected marks, 3 the choose control, 4 the watch-ad control
// (store_item_looks.h).
#include <string_view>

#include "engine/core/behaviour.h"

namespace eng {
class Text;
class World;
}  // namespace eng

namespace game {

class StoreBtnScript final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "StoreBtnScript"; }
  void declareFields(eng::Fields& f) override;
  void awake() override;

  // Coins the item costs (the scene's "price"); negative: the scene gave none.
  int price = -1;

  // The store's step of the one reward callback (payPendingRewards): when
  // a background's video is pending (PendingRewards::isBgVideo), any live
  // item pays it; the item to unlock is in "TempBg".
  static void payPendingVideo(eng::World& world);

  // Buy control: buys this item if the balance covers its printed price.
  void OnSelectBackground();
  // Watch-ad control: asks for a rewarded video that unlocks this item.
  void OnSelectBackgroundWatchAd();
  // Paid by the reward callback on any item: unlocks and chooses "TempBg".
  void AfterVideoBg();
  // Choose control: chooses this owned item.
  void OnClickSelected();

 private:
  // The chosen background onto the backdrops, by the live StoreManager.
  void applyChosenBackground() const;
  // Every item's owned or for-sale look, by the live HomeManager's list.
  void refreshStore() const;
  // The buy control's price label, or null.
  eng::Text* priceLabel() const;
  // A short-lived notice over the store, with the alert cue.
  void showNotice(std::string_view resource) const;
};

}  // namespace game
