#include "game/common/numbers.h"

#include <charconv>
#include <cmath>

#include "engine/core/number_chars.h"

namespace game {

float RoundHalfEven(float value) {
  if (!std::isfinite(value)) return value;
  const double v = value;  // exact: every float is a double
  const double lower = std::floor(v);
  const double diff = v - lower;
  double r;
  if (diff > 0.5)
    r = lower + 1;
  else if (diff < 0.5)
    r = lower;
  else
    r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
  return static_cast<float>(r);
}

namespace {
// Below this magnitude a number is written out in plain digits: a balance of
// 100000 coins reads "100000", never "1e+05". Beyond it (never a count the
// game shows) the shortest text, exponent and all, keeps it readable.
constexpr double kPlainDigitsBelow = 1e15;

template <class T>
std::string shortest(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // also -0
  char buf[64];
  const auto [end, ec] = eng::floatToChars(buf, buf + sizeof buf, value, std::fabs(value) < kPlainDigitsBelow);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}
}  // namespace

std::string NumberText(float value) { return shortest(value); }
std::string NumberText(double value) { return shortest(value); }
std::string NumberText(int value) { return std::to_string(value); }

}  // namespace game

namespace game {

bool ParseWholeNumber(std::string_view text, int& value) {
  if (text.empty()) return false;
  int parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace game
