/*
 * Expands one seed into two state words and maps raw 64-bit draws onto integer and float ranges,
 * integers through one unbiased reduction.
 */
#include "engine/core/random.h"

namespace eng {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
  // Each call advances `seed`, so the two words have different inputs and cannot both be zero, a
  // state next() would never leave.
  state_[0] = splitmix(seed);
  state_[1] = splitmix(seed);
}

// Callers rule out a span of 0, which would divide by zero. With span 10, the top six raw values
// are redrawn.
std::uint64_t Random::below(std::uint64_t span) {
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = next();
  while (r >= limit);
  return r % span;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, since INT_MAX - INT_MIN overflows int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(below(span)));
}

int Random::between(int first, int second) {
  if (first <= second) return range(first, second);
  // Counted down from `first`: the forward range, mirrored.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(first) - second);
  return static_cast<int>(first - static_cast<std::int64_t>(below(span)));
}

float Random::range(float minInclusive, float maxInclusive) {
  // 24 bits over [0, 1] inclusive: both ends are reachable.
  const double u = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u);
}

}  // namespace eng
