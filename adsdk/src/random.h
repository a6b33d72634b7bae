#pragma once
// The SDK's own generator. mt19937_64's output is fixed by the standard and
// the conversions below are ours, so a seed draws the same network on every
// compiler and library.
#include <cstdint>
#include <random>

namespace adsdk::detail {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Uniform in [lo, hi]; lo when the range is empty.
  double between(double lo, double hi) { return hi > lo ? lo + (hi - lo) * unit() : lo; }
  bool chance(double p) { return unit() < p; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace adsdk::detail
