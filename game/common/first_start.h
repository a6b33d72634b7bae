#pragma once
namespace eng {
class PrefStore;
}

namespace game {

// Writes the first-start defaults unless "LevelAkvar" says they were written.
// The marker goes last, so a start cut off half-way runs the whole step again.
// A save that already holds a level (its marker damaged) keeps its progress:
// only keys that are missing or of the wrong type get their defaults.
void runFirstStartStep(eng::PrefStore& prefs);

}  // namespace game
