#pragma once
namespace eng {
class Log;
class PrefStore;
}

namespace game {

// Writes the first-start defaults unless "LevelAkvar" says they were written.
// The marker goes last, so a start cut off half-way runs the whole step again.
// A save that already holds a level (its marker damaged) keeps its progress:
// only keys that are missing or of the wrong type get their defaults.
void runFirstStartStep(eng::PrefStore& prefs);

// Before the first-start step: values no writer of the game can make (a
// negative or zero "Level", a balance that is not a number or below 0) are
// damage. Each gets its first-start value, its old value kept aside in the
// save, and one log line. Values of another type that mean the same number
// (an int 982 for "Coin") are stored as their own type.
void repairDamagedKeys(eng::PrefStore& prefs, eng::Log& log);

}  // namespace game
