#include "game/common/pref_keys.h"

#include <charconv>

namespace game::keys {

std::string levelKey(int level) { return std::to_string(level); }

std::string backgroundName(int number) { return std::string(BackgroundPrefix) + std::to_string(number); }

bool backgroundNumber(std::string_view name, int& number) {
  if (name.size() <= BackgroundPrefix.size()) return false;
  const std::string_view digits = name.substr(BackgroundPrefix.size());
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  number = value;
  return true;
}

}  // namespace game::keys
