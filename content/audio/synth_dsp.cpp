/*
 * Turns frequencies into filter coefficients and shapes the held note's envelope. Setting a filter
 * leaves its running state alone, so it can be retuned in mid-sound.
 */
#include "content/audio/synth_dsp.h"

#include <algorithm>

namespace content::synth {

void StateVariableFilter::set(double cutoffHz, double resonanceQ) {
  const double cutoff = std::clamp(cutoffHz, 10.0, 0.45 * kRate);
  const double g = std::tan(kPi * cutoff / kRate);
  k_ = 1.0 / std::max(resonanceQ, 0.1);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void Resonator::set(double centreHz, double bandwidthHz) {
  const double centre = std::clamp(centreHz, 20.0, 0.45 * kRate);
  const double radius = std::exp(-kPi * bandwidthHz / kRate);
  c_ = -radius * radius;
  b_ = 2.0 * radius * std::cos(kTwoPi * centre / kRate);
  // Makes the gain at 0 Hz, a_ / (1 - b_ - c_), exactly one.
  a_ = 1.0 - b_ - c_;
}

double adsr(double t, double attack, double decayTau, double sustain, double gate, double releaseTau) {
  if (t < 0) return 0;
  const auto held = [&](double time) {
    if (time < attack) return time / attack;
    return sustain + (1.0 - sustain) * std::exp(-(time - attack) / decayTau);
  };
  if (t < gate) return held(t);
  // The release falls from the level reached at the gate, so a key let go during the attack causes
  // no jump.
  return held(gate) * std::exp(-(t - gate) / releaseTau);
}

}  // namespace content::synth
