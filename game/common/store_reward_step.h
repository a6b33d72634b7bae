#pragma once
// The background store's step of the shared reward callback
// (UiManager::AfterRewardVideo): it pays a watched video for a background
// when the store's pending flag is set, on whichever screen the video ends.
//
// The store registers its step with its components (registerHomeComponents,
// before any scene loads); the callback runs it after the level screen's own
// steps. Until a step is registered the callback has none to run.
namespace eng {
class World;
}

namespace game {

using StoreRewardStep = void (*)(eng::World& world);

void setStoreRewardStep(StoreRewardStep step);
StoreRewardStep storeRewardStep();

}  // namespace game
