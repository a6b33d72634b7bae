/*
 * Carries out the store item's actions: buying with coins, unlocking by video and choosing an
 * owned background. The saved keys are the shared state: an action writes the choice to
 * BackgroundNo and, for an unlock, the owned marker under the item's name. It then has
 * StoreManager redraw the backdrops and HomeManager's list repainted, and marks the chosen item
 * last. The video path is split in two, with TempBg and the pending flag carrying the request from
 * the press to the reward callback.
 */
#include "game/home/store_btn_script.h"

#include <string>

#include "engine/scene_loading/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/common/numbers.h"
#include "game/common/coin_balance.h"
#include "game/common/pref_keys.h"
#include "game/home/home_ads.h"
#include "game/home/home_manager.h"
#include "game/home/store_item_looks.h"
#include "game/home/store_manager.h"
#include "game/services/pending_rewards.h"
#include "game/services/sound_cue.h"

namespace game {

namespace {
constexpr const char* kNoticeParent = "StoreCanvas/SafeArea";
constexpr const char* kNotEnoughCoins = "NoenoughCoin";
constexpr const char* kNoInternet = "NoInternet Store";
constexpr double kNoticeLife = 1.0;
}  // namespace

void StoreBtnScript::declareFields(eng::Fields& f) {
  f.field("price", price);
  f.handler("OnSelectBackground", [this] { OnSelectBackground(); });
  f.handler("OnSelectBackgroundWatchAd", [this] { OnSelectBackgroundWatchAd(); });
  f.handler("AfterVideoBg", [this] { AfterVideoBg(); });
  f.handler("OnClickSelected", [this] { OnClickSelected(); });
}

// The label shows what the item costs, so the two never disagree.
void StoreBtnScript::awake() {
  // A price of 0 is valid and is shown; a negative one leaves the label's text from the scene
  // untouched.
  if (eng::Text* label = priceLabel(); label != nullptr && price >= 0) label->text = NumberText(price);
}

void StoreBtnScript::OnSelectBackground() {
  eng::GameObject& item = gameObject();
  if (price < 0) {
    // A fault of the scene, not of the player: nothing is bought or written.
    log().errorOnce("store-price-" + item.path(),
                    "StoreBtnScript: item \"" + item.path() + "\" has no price (a whole number of coins, 0 or more)");
    return;
  }
  // Written before the balance is checked, so BuyValue holds the last price tried even when the
  // purchase is refused. The charge is then read back from this key.
  prefs().setInt(keys::BuyValue, price);

  const Millicoins charge = ToMillicoins(prefs().getInt(keys::BuyValue));
  // A balance equal to the charge is enough and leaves nothing over.
  if (ReadCoins(prefs()) >= charge) {
    prefs().setString(keys::BackgroundNo, item.name());
    // Stops runDefaultBackgroundStep() from putting the choice back to background 0 at the next
    // start of the home scene.
    prefs().setString(keys::OnFirstBg, keys::BackgroundSet);
    applyChosenBackground();
    // The value of BackgroundNo serves as a key itself: for the item "Theme-3" the owned marker is
    // stored under "Theme-3". BackgroundNo must therefore be written before this line.
    prefs().setString(prefs().getString(keys::BackgroundNo), keys::Owned);
    refreshStore();
    // Has to follow refreshStore(), which has just given this item the owned look along with the
    // others.
    store_looks::Selected(item);
    playCue(*this, &SoundManager::OnBuyItem);
    AddCoins(prefs(), -charge);
    return;
  }
  showNotice(kNotEnoughCoins);
}

void StoreBtnScript::OnSelectBackgroundWatchAd() {
  if (!device().internetReachable()) {
    showNotice(kNoInternet);
    return;
  }
  // Flag and TempBg are both set before the video is asked for, because the reward callback reads
  // them to learn what to pay and may run on another item.
  pendingRewards(world()).isBgVideo = true;
  playCue(*this, &SoundManager::Onbuttonclick);
  prefs().setString(keys::TempBg, gameObject().name());
  home_ads::ShowStoreRewardVideo(*this);
}

void StoreBtnScript::payPendingVideo(eng::World& world) {
  // A reward earned for something else leaves the store alone. With no live item the flag stays
  // set and nothing is unlocked.
  if (!pendingRewards(world).isBgVideo) return;
  if (StoreBtnScript* store = world.findLive<StoreBtnScript>()) store->AfterVideoBg();
}

void StoreBtnScript::AfterVideoBg() {
  // Cleared first, so a second run of payPendingVideo() finds nothing pending and does not pay
  // again.
  pendingRewards(world()).isBgVideo = false;
  const std::string unlocked = prefs().getString(keys::TempBg);
  prefs().setString(keys::BackgroundNo, unlocked);
  prefs().setString(keys::OnFirstBg, keys::BackgroundSet);
  applyChosenBackground();
  prefs().setString(prefs().getString(keys::BackgroundNo), keys::Owned);
  refreshStore();
  // The unlocked item, wherever it is in the list: this one only ran the callback.
  if (const HomeManager* home = findLive<HomeManager>()) {
    for (const eng::Ref<eng::GameObject>& ref : home->BgObj) {
      eng::GameObject* item = ref.get();
      // Only an item visible in the hierarchy is marked, and the first match ends the search. The
      // unlock is already saved by then, so finding none costs just the mark.
      if (item != nullptr && item->activeInHierarchy() && item->name() == unlocked) {
        store_looks::Selected(*item);
        break;
      }
    }
  }
  playCue(*this, &SoundManager::OnBuyItem);
}

void StoreBtnScript::OnClickSelected() {
  playCue(*this, &SoundManager::Onbuttonclick);
  // Expects an owned item, which holds because the choose control is shown only in the owned look.
  // No ownership is written here.
  prefs().setString(keys::BackgroundNo, gameObject().name());
  applyChosenBackground();
  refreshStore();
  store_looks::Selected(gameObject());
}

// --- helpers -----------------------------------------------------------------

eng::Text* StoreBtnScript::priceLabel() const {
  const eng::GameObject* buy = gameObject().child(0);
  const eng::GameObject* label = buy != nullptr ? buy->child(0) : nullptr;
  return label != nullptr ? label->getComponent<eng::Text>() : nullptr;
}

void StoreBtnScript::applyChosenBackground() const {
  withLive<StoreManager>(*this, "StoreManager", [](StoreManager& store) { store.ApplyChosenBackground(); });
}

void StoreBtnScript::refreshStore() const {
  withLive<HomeManager>(*this, "HomeManager", [this](const HomeManager& home) {
    store_looks::Refresh(home.BgObj, prefs());
  });
}

void StoreBtnScript::showNotice(std::string_view resource) const {
  if (eng::GameObject* notice = resources().spawn(resource)) {
    if (eng::GameObject* parent = world().find(kNoticeParent))
      notice->setParent(parent, true);
    else
      log().faultOnce("store-notice-parent", std::string("StoreBtnScript: the scene has no \"") + kNoticeParent +
                                                 "\"; the notice stays at the roots");
    // Scheduled whether or not the parent was found, so a notice left at the roots goes away too.
    world().destroy(notice, kNoticeLife);
  }
  // Outside the spawn check: the alert cue is asked for even when the notice could not be created.
  playCue(*this, &SoundManager::OnAlert);
}

}  // namespace game
