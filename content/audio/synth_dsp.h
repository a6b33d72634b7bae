#pragma once
// Building blocks shared by every synthesised clip: oscillators that stay
// clean at high pitch, filters that tolerate per-sample modulation, envelopes.
#include <array>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace content::synth {

constexpr double kRate = eng::AudioClip::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double midiToHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double centsToRatio(double cents) { return std::exp2(cents / 1200.0); }

namespace detail {

constexpr int kSineTableSize = 4096;
using SineTable = std::array<float, kSineTableSize + 1>;

// Built by the compiler (Taylor series on [-pi, pi]), so the table is a
// constant and sineCycle can inline.
constexpr SineTable makeSineTable() {
  SineTable table{};
  for (int i = 0; i <= kSineTableSize; ++i) {
    double x = kTwoPi * i / kSineTableSize;
    if (x > kPi) x -= kTwoPi;
    double term = x;
    double sum = x;
    for (int n = 1; n < 20; ++n) {
      term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
      sum += term;
    }
    table[static_cast<std::size_t>(i)] = static_cast<float>(sum);
  }
  return table;
}
inline constexpr SineTable kSineTable = makeSineTable();

}  // namespace detail

// sin(2*pi*phase) from a small table: the music calls this tens of millions
// of times and the table keeps all clips well inside the start-up budget.
inline double sineCycle(double phase) {
  const double position = (phase - std::floor(phase)) * detail::kSineTableSize;
  const int whole = static_cast<int>(position);
  const double fraction = position - whole;
  const int index = whole & (detail::kSineTableSize - 1);
  const double a = detail::kSineTable[static_cast<std::size_t>(index)];
  const double b = detail::kSineTable[static_cast<std::size_t>(index) + 1];
  return a + (b - a) * fraction;
}

// A phase accumulator in cycles; tick() returns the phase before advancing.
struct Phasor {
  double phase = 0.0;
  double step = 0.0;

  void setHz(double hz) { step = hz / kRate; }
  double tick() {
    const double now = phase;
    phase += step;
    if (phase >= 1.0) phase -= 1.0;  // steps are always below one cycle
    return now;
  }
};

// Smooths the jump of a naive waveform at phase 0 over one sample either side.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0;
}

// Band-limited by polyBLEP so bright sources do not alias into hiss.
inline double sawWave(double phase, double step) { return 2.0 * phase - 1.0 - polyBlep(phase, step); }
inline double pulseWave(double phase, double step, double width) {
  const double naive = phase < width ? 1.0 : -1.0;
  double falling = phase + 1.0 - width;
  falling -= std::floor(falling);
  // Remove the offset of an asymmetric pulse so it mixes without DC.
  return naive + polyBlep(phase, step) - polyBlep(falling, step) - (2.0 * width - 1.0);
}
inline double triangleWave(double phase) { return 1.0 - 4.0 * std::fabs(phase - std::floor(phase) - 0.5); }

// Topology-preserving state-variable filter: stays stable when the cutoff
// sweeps every sample (wah, plucks, filter envelopes).
class StateVariableFilter {
 public:
  struct Outputs {
    double low, band, high;
  };
  void set(double cutoffHz, double resonanceQ);
  Outputs process(double input) {
    const double v3 = input - s2_;
    const double v1 = a1_ * s1_ + a2_ * v3;
    const double v2 = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2.0 * v1 - s1_;
    s2_ = 2.0 * v2 - s2_;
    return {v2, v1, input - k_ * v1 - v2};
  }
  double lowpass(double input) { return process(input).low; }
  double bandpass(double input) { return process(input).band; }
  double highpass(double input) { return process(input).high; }

 private:
  double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
  double s1_ = 0, s2_ = 0;
};

// Two-pole resonator with unity gain at 0 Hz: chained, these give vowel
// formants whose relative heights come out right without hand tuning.
class Resonator {
 public:
  void set(double centreHz, double bandwidthHz);
  double process(double input) {
    const double out = a_ * input + b_ * y1_ + c_ * y2_;
    y2_ = y1_;
    y1_ = out;
    return out;
  }

 private:
  double a_ = 1, b_ = 0, c_ = 0;
  double y1_ = 0, y2_ = 0;
};

class OnePole {
 public:
  void setCutoff(double hz) { coeff_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
  double lowpass(double input) {
    state_ += coeff_ * (input - state_);
    return state_;
  }
  double highpass(double input) { return input - lowpass(input); }

 private:
  double coeff_ = 1.0;
  double state_ = 0.0;
};

// Envelope shapes, all of time t in seconds since the note began.
inline double decay(double t, double tau) { return std::exp(-t / tau); }
inline double attackDecay(double t, double attack, double tau) {
  if (t < 0) return 0;
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
// Linear attack, exponential fall towards `sustain`, released at `gate`.
double adsr(double t, double attack, double decayTau, double sustain, double gate, double releaseTau);
// 0 to 1 with zero slope at both ends: glides that do not sound stepped.
inline double smoothstep(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return x * x * (3.0 - 2.0 * x);
}

}  // namespace content::synth
