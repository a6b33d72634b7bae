#pragma once
namespace eng {
class PrefStore;
}

namespace game {

// Writes the first-start defaults unless "LevelAkvar" says they were written.
// The marker goes last, so a start cut off half-way runs the whole step again.
void runFirstStartStep(eng::PrefStore& prefs);

}  // namespace game
