#pragma once
// A tiny seeded generator owned by each clip, so every clip comes out as the
// same bytes on every run without touching the game's shared random source.
#include <cstdint>

namespace content::synth {

class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

  std::uint32_t nextBits() {
    // xorshift32: plenty for noise and humanising, and trivially reproducible.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(nextBits() >> 8) * (1.0 / 16777216.0); }
  // Uniform in [-1, 1).
  double bipolar() { return unit() * 2.0 - 1.0; }
  double range(double low, double high) { return low + (high - low) * unit(); }

 private:
  std::uint32_t state_;
};

}  // namespace content::synth
