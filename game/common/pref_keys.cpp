/*
 * Converts between level or background numbers and their save-key text; background 4 becomes
 * "Theme-4" and reads back as 4.
 */
#include "game/common/pref_keys.h"

#include "game/common/numbers.h"

namespace game::keys {

std::string levelKey(int level) { return std::to_string(level); }

std::string backgroundName(int number) { return std::string(BackgroundPrefix) + std::to_string(number); }

bool backgroundNumber(std::string_view name, int& number) {
  // Refuses a bare "Theme-", which carries no number.
  if (name.size() <= BackgroundPrefix.size()) return false;
  return ParseWholeNumber(name.substr(BackgroundPrefix.size()), number);
}

}  // namespace game::keys
