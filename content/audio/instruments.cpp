#include "content/audio/instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/audio/sample_track.h"
#include "content/audio/synth_dsp.h"
#include "engine/core/random.h"

namespace content::synth {
namespace {

// Pitch and filter movements are updated this often (in frames): fast
// enough to be smooth, and it keeps the per-sample work small.
constexpr int kControlInterval = 16;

// An exponential decay computed by repeated multiplication: the music makes
// hundreds of notes and exp() per sample would dominate its cost.
class Decay {
 public:
  explicit Decay(double tau) : factor_(tau > 0 ? std::exp(-1.0 / (tau * kRate)) : 0.0) {}
  double next() {
    const double now = level_;
    level_ *= factor_;
    return now;
  }

 private:
  double factor_;
  double level_ = 1.0;
};

// Linear attack, held until `gate`, then released; multiplicative like Decay.
class GateEnvelope {
 public:
  GateEnvelope(double attack, double decayTau, double sustain, double gate, double releaseTau)
      : attackStep_(1.0 / std::max(attack * kRate, 1.0)),
        decayFactor_(std::exp(-1.0 / (decayTau * kRate))),
        releaseFactor_(std::exp(-1.0 / (releaseTau * kRate))),
        sustain_(sustain),
        gateFrames_(static_cast<long>(gate * kRate)) {}
  double next() {
    double level;
    if (frame_ >= gateFrames_) {
      released_ *= releaseFactor_;
      level = released_;
    } else if (rise_ < 1.0) {
      rise_ = std::min(1.0, rise_ + attackStep_);
      level = rise_;
      released_ = level;
    } else {
      excess_ *= decayFactor_;
      level = sustain_ + (1.0 - sustain_) * excess_;
      released_ = level;
    }
    ++frame_;
    return level;
  }

 private:
  double attackStep_, decayFactor_, releaseFactor_, sustain_;
  long gateFrames_;
  long frame_ = 0;
  double rise_ = 0.0, excess_ = 1.0, released_ = 0.0;
};

}  // namespace

std::vector<float> bellTone(double hz, double ringSeconds, std::uint32_t seed) {
  // Partial ratios of a small handbell; the higher partials die first.
  struct Partial {
    double ratio, level, decayShare;
  };
  constexpr std::array<Partial, 5> kPartials{
      {{1.0, 1.0, 1.0}, {2.0, 0.45, 0.6}, {2.76, 0.35, 0.4}, {4.07, 0.2, 0.25}, {5.4, 0.12, 0.15}}};
  std::array<Phasor, kPartials.size()> phasors{};
  std::vector<Decay> decays;
  // A partial is dropped once it is 80 dB down: the short high ones then cost little.
  std::array<double, kPartials.size()> silentAfter{};
  eng::Random noise(seed);
  for (std::size_t p = 0; p < kPartials.size(); ++p) {
    phasors[p].setHz(std::min(hz * kPartials[p].ratio, 0.45 * kRate));
    phasors[p].phase = noise.unit();  // random phases keep repeated strikes from sounding cloned
    decays.emplace_back(ringSeconds * kPartials[p].decayShare);
    silentAfter[p] = 9.2 * ringSeconds * kPartials[p].decayShare;
  }
  // Five time constants: the bell is 43 dB down when the buffer ends.
  return renderMono(5.0 * ringSeconds, [&](double t) {
    double sum = 0.0;
    for (std::size_t p = 0; p < kPartials.size() && t < silentAfter[p]; ++p) {
      sum += kPartials[p].level * sineCycle(phasors[p].tick()) * decays[p].next();
    }
    return 0.4 * sum * std::min(1.0, t / 0.0015);
  });
}

std::vector<float> noiseBurst(double seconds, double centreHz, double q, double tau, std::uint32_t seed) {
  eng::Random noise(seed);
  StateVariableFilter filter;
  filter.set(centreHz, q);
  Decay fall(tau);
  return renderMono(seconds, [&](double t) {
    return filter.bandpass(noise.bipolar()) * fall.next() * std::min(1.0, t / 0.0005);
  });
}

std::vector<float> kickDrum() {
  // A soft, round kick: a sine that drops from a knock to a low thump.
  Phasor body;
  Decay pitch(0.035);
  Decay level(0.16);
  return renderMono(0.6, [&](double t) {
    body.setHz(48.0 + 115.0 * pitch.next());
    return std::tanh(1.5 * sineCycle(body.tick()) * level.next()) * std::min(1.0, t / 0.001);
  });
}

std::vector<float> handClap(std::uint32_t seed) {
  // A few hands a moment apart, then the room.
  eng::Random noise(seed);
  StateVariableFilter colour;
  colour.set(1800.0, 0.7);
  Decay tail(0.07);
  return renderMono(0.3, [&](double t) {
    constexpr std::array<double, 3> kHands{0.0, 0.009, 0.019};
    double hands = 0.0;
    for (const double onset : kHands) {
      if (t >= onset) hands += std::exp(-(t - onset) / 0.004);
    }
    const double level = t < 0.019 ? hands * 0.6 : 0.6 * tail.next() + hands * 0.6;
    return colour.bandpass(noise.bipolar()) * level;
  });
}

std::vector<float> closedHat(std::uint32_t seed) {
  eng::Random noise(seed);
  StateVariableFilter bright;
  bright.set(6500.0, 0.8);
  Decay fall(0.022);
  return renderMono(0.12, [&](double) { return bright.highpass(noise.bipolar()) * fall.next(); });
}

std::vector<float> shaker(std::uint32_t seed) {
  eng::Random noise(seed);
  StateVariableFilter band;
  band.set(6500.0, 1.2);
  Decay fall(0.03);
  return renderMono(0.1, [&](double t) {
    return band.bandpass(noise.bipolar()) * fall.next() * std::min(1.0, t / 0.008);
  });
}

std::vector<float> bassNote(double hz, double gateSeconds) {
  // Saw and square under a plucky filter, with a sine underneath so the
  // root still carries on small speakers.
  Phasor saw;
  Phasor sub;
  saw.setHz(hz);
  sub.setHz(hz);
  StateVariableFilter filter;
  Decay pluck(0.07);
  GateEnvelope amp(0.004, 0.3, 0.65, gateSeconds, 0.03);
  int untilRetune = 0;
  return renderMono(gateSeconds + 0.15, [&](double) {
    const double cutoff = 240.0 + 1500.0 * pluck.next();
    if (untilRetune-- <= 0) {
      untilRetune = kControlInterval / 2 - 1;
      filter.set(cutoff, 1.1);
    }
    const double source = sawWave(saw.phase, saw.step) + 0.5 * pulseWave(saw.phase, saw.step, 0.5);
    saw.tick();
    const double low = 0.6 * sineCycle(sub.tick());
    return (0.5 * filter.lowpass(source) + low) * amp.next();
  });
}

std::vector<float> electricPiano(double hz, double gateSeconds) {
  // Two-operator FM: the modulator's depth fades, as a struck tine mellows;
  // a high, fast-fading partial gives the bell-like attack.
  Phasor carrier;
  Phasor modulator;
  Phasor tine;
  carrier.setHz(hz);
  modulator.setHz(hz);
  tine.setHz(hz * 14.0);
  Decay index(0.18);
  Decay bark(0.012);
  GateEnvelope amp(0.002, 0.5, 0.25, gateSeconds, 0.12);
  return renderMono(gateSeconds + 0.5, [&](double) {
    const double depth = 0.08 + 0.35 * index.next();
    const double tineLevel = 0.25 * bark.next();
    const double modulation = depth * sineCycle(modulator.tick()) + tineLevel * sineCycle(tine.tick());
    return sineCycle(carrier.tick() + modulation) * amp.next();
  });
}

std::vector<float> warmPad(double hz, double gateSeconds, std::uint32_t seed) {
  // Two detuned saws, darkened: a soft bed that swells in and out.
  eng::Random noise(seed);
  Phasor a;
  Phasor b;
  a.setHz(hz * centsToRatio(-7));
  b.setHz(hz * centsToRatio(7));
  a.phase = noise.unit();
  b.phase = noise.unit();
  StateVariableFilter filter;
  filter.set(std::min(2200.0, hz * 7.0), 0.6);
  GateEnvelope amp(0.12, 1.0, 0.8, gateSeconds, 0.2);
  return renderMono(gateSeconds + 1.0, [&](double) {
    const double source = sawWave(a.phase, a.step) + sawWave(b.phase, b.step);
    a.tick();
    b.tick();
    return 0.5 * filter.lowpass(source) * amp.next();
  });
}

std::vector<float> softLead(double hz, double gateSeconds, double fromHz) {
  // Mostly sine with a little triangle and pulse: round like an ocarina,
  // with a delayed vibrato on longer notes.
  Phasor osc;
  StateVariableFilter soften;
  soften.set(std::min(hz * 5.0, 7000.0), 0.7);
  GateEnvelope amp(0.012, 0.25, 0.75, gateSeconds, 0.05);
  const double start = fromHz > 0 ? fromHz : hz;
  int untilRetune = 0;
  return renderMono(gateSeconds + 0.25, [&](double t) {
    if (untilRetune-- <= 0) {
      untilRetune = kControlInterval - 1;
      const double glide = smoothstep(t / 0.035);
      const double vibrato = centsToRatio(16.0 * smoothstep((t - 0.16) / 0.2) * sineCycle(5.5 * t));
      osc.setHz((start + (hz - start) * glide) * vibrato);
    }
    const double phase = osc.phase;
    const double source =
        0.8 * sineCycle(phase) + 0.3 * triangleWave(phase + 0.25) + 0.6 * pulseWave(phase, osc.step, 0.25);
    osc.tick();
    return soften.lowpass(source) * amp.next();
  });
}

}  // namespace content::synth
