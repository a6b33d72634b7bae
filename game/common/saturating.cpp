/*
 * Keeps int arithmetic and conversion defined at the limits.
 */
#include "game/common/saturating.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"

namespace game {

int NextCount(int value, eng::Log& log, std::string_view key) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  if (value < kLargest) return value + 1;
  const std::string line = "Save: " + std::string(key) + ": already at " + std::to_string(kLargest) + "; it stays there";
  // The line is its own once-key, so each save key is reported separately.
  log.errorOnce(line, line);
  return value;
}

int WholePart(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  // Clamping comes before the cast, which is undefined out of range: 1e12 gives 2147483647, -2.7
  // gives -2.
  return static_cast<int>(std::trunc(std::fmin(std::fmax(value, kLow), kHigh)));
}

}  // namespace game
