/*
 * Passes each handle call on to the shared core. A call first locks the handle's weak pointer: if
 * the core is alive it forwards the ad's id, and if not, commands do nothing and queries answer
 * none or false. The handle keeps no state of the ad beyond that id, so copies act on the same ad
 * and the core's lock orders calls from several threads. The locked pointer stays in a local until
 * the call returns, so the core cannot be freed halfway through.
 */
#include "adsdk/ads.h"

#include "core.h"

namespace adsdk {

const char* bannerStateName(BannerState state) {
  switch (state) {
    case BannerState::Idle: return "idle";
    case BannerState::Loading: return "loading";
    case BannerState::Failed: return "failed";
    case BannerState::Shown: return "shown";
    case BannerState::Hidden: break;
  }
  return "hidden";
}

bool AdHandle::exists() const {
  const auto sdk = core();
  return sdk && sdk->exists(id_);
}

std::optional<ResponseInfo> AdHandle::responseInfo() const {
  const auto sdk = core();
  return sdk ? sdk->responseInfo(id_) : std::nullopt;
}

void AdHandle::destroy() {
  if (const auto sdk = core()) sdk->destroy(id_);
}

void BannerView::setEvents(BannerEvents events) {
  if (const auto sdk = core()) sdk->setBannerEvents(id(), std::move(events));
}

void BannerView::load(const AdRequest& request) {
  if (const auto sdk = core()) sdk->loadBanner(id(), request);
}

void BannerView::show() {
  if (const auto sdk = core()) sdk->setBannerVisible(id(), true);
}

void BannerView::hide() {
  if (const auto sdk = core()) sdk->setBannerVisible(id(), false);
}

void BannerView::setPosition(AdPosition position) {
  if (const auto sdk = core()) sdk->setBannerPosition(id(), position);
}

void BannerView::click() {
  if (const auto sdk = core()) sdk->clickBanner(id());
}

std::optional<BannerState> BannerView::state() const {
  const auto sdk = core();
  return sdk ? sdk->bannerState(id()) : std::nullopt;
}

std::optional<AdPosition> BannerView::position() const {
  const auto sdk = core();
  // The core hands back a copy made under its lock, so the field can be read here without one.
  const auto record = sdk ? sdk->record(id()) : std::nullopt;
  return record ? std::optional(record->position) : std::nullopt;
}

std::optional<AdSize> BannerView::size() const {
  const auto sdk = core();
  const auto record = sdk ? sdk->record(id()) : std::nullopt;
  return record ? std::optional(record->size) : std::nullopt;
}

std::optional<std::string> BannerView::unit() const {
  const auto sdk = core();
  const auto record = sdk ? sdk->record(id()) : std::nullopt;
  return record ? std::optional(record->unit) : std::nullopt;
}

void FullScreenAd::setEvents(FullScreenEvents events) {
  if (const auto sdk = core()) sdk->setEvents(id(), std::move(events));
}

bool FullScreenAd::canShow() const {
  const auto sdk = core();
  return sdk && sdk->canShow(id());
}

void InterstitialAd::show() {
  // The empty handler fills the reward argument, since both full-screen formats share one core
  // call.
  if (const auto sdk = core()) sdk->show(id(), {});
}

void RewardedAd::show(RewardHandler onReward) {
  if (const auto sdk = core()) sdk->show(id(), std::move(onReward));
}

}  // namespace adsdk
