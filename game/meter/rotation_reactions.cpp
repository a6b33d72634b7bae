// The character's answers to a scoring stop: money popups, emoji and the
// voice loop. Placeholder bodies until the reactions land: a run shows no
// popup or emoji and plays no voice.
#include "game/meter/rotation.h"

namespace game {

void Rotation::ScorePopupStep() {}

void Rotation::EmojiStep() {}

eng::Sequence Rotation::SoundWaiter() { co_return; }

eng::Sequence Rotation::TextWaiter() { co_return; }

eng::Sequence Rotation::EmojiWaiter() { co_return; }

}  // namespace game
