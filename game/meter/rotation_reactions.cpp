// The character's answers to a scoring stop: money popups and emoji on the
// character's layer at a slower pace than the ticks, and the voice loop that
// repeats the character's clip faster for a better zone.
#include <string>

#include "engine/scene_loading/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/meter/meter_cues.h"
#include "game/meter/rotation.h"

namespace game {

namespace {

// Looked up by name at each use: the layer belongs to the scene, not to us.
constexpr std::string_view kCharacterLayer = "CharacterCanvas";
constexpr std::string_view kPopupResource = "ScoreImage";

constexpr double kPopupLife = 1.0;
constexpr double kEmojiLife = 1.2;
constexpr double kPopupPause = 0.3;
constexpr double kEmojiPause = 2.0;

// Popups land anywhere in this box of the layer (whole logical pixels, upper
// bounds excluded) so a run sprays money around the character.
constexpr int kPopupMinX = -371, kPopupEndX = 371;
constexpr int kPopupMinY = -200, kPopupEndY = 460;

// Puts a fresh copy on the character's layer, keeping where the resource put
// it in the world, at the layer's own scale.
void moveOntoCharacterLayer(eng::GameObject& spawned, eng::Log& log) {
  eng::GameObject* layer = spawned.world().find(kCharacterLayer);
  if (layer == nullptr) {
    log.faultOnce("Rotation.noCharacterCanvas",
                  "Rotation: the scene has no \"CharacterCanvas\"; popups and emoji stay at the roots");
    return;
  }
  spawned.setParent(layer, true);
  spawned.setLocalScale({1, 1, 1});
}

}  // namespace

void Rotation::ScorePopupStep() {
  const ZoneValues* zone = ScoringValues(zoneNow());
  if (zone == nullptr) return;
  const bool doubled = doubleScoreRunning();
  eng::GameObject* popup = resources().spawn(kPopupResource);
  if (popup != nullptr) {
    // Zone 100 has no label of its own outside the double-score period: the
    // popup keeps what the resource shows.
    const std::string_view label = doubled ? zone->popupLabelDouble : zone->popupLabel;
    if (!label.empty()) {
      eng::GameObject* labelObject = popup->child(0);
      eng::Text* text = labelObject != nullptr ? labelObject->getComponent<eng::Text>() : nullptr;
      if (text != nullptr)
        text->text = std::string(label);
      else
        log().faultOnce("Rotation.popupLabel", "Rotation: resource \"ScoreImage\" has no Text on child 0");
    }
    moveOntoCharacterLayer(*popup, log());
    const int x = random().range(kPopupMinX, kPopupEndX);  // x is drawn first
    const int y = random().range(kPopupMinY, kPopupEndY);
    popup->setLocalPosition({static_cast<float>(x), static_cast<float>(y), 0});
    world().destroy(popup, kPopupLife);
  }
  TextProgress = true;
  startSequence(TextWaiter());
}

void Rotation::EmojiStep() {
  const ZoneValues* zone = ScoringValues(zoneNow());
  if (zone == nullptr) return;
  if (eng::GameObject* emoji = resources().spawn(zone->emojiResource)) {
    moveOntoCharacterLayer(*emoji, log());
    world().destroy(emoji, kEmojiLife);
  }
  EmojiProgress = true;
  startSequence(EmojiWaiter());
}

eng::Sequence Rotation::SoundWaiter() {
  if (!IsProgress) {
    // The run is over: choose the voice the next run will use.
    meter_cues::ManSound(*this);
    co_return;
  }
  meter_cues::CharacterSound(*this);
  // Read at every step: a better zone repeats the voice faster.
  co_await wait(1.0 - static_cast<double>(ProgressValue));
  startSequence(SoundWaiter());
}

eng::Sequence Rotation::TextWaiter() {
  co_await wait(kPopupPause);
  TextProgress = false;
}

eng::Sequence Rotation::EmojiWaiter() {
  co_await wait(kEmojiPause);
  EmojiProgress = false;
}

}  // namespace game
