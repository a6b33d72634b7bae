#include "content/audio/formant_voice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/audio/sample_track.h"
#include "content/audio/synth_dsp.h"
#include "engine/core/random.h"

namespace content::synth {
namespace {

// Formant filters are retuned every few samples: far faster than any
// articulation, and it keeps the voices cheap to make.
constexpr int kRetuneInterval = 4;

// Walks a key list forward in time and returns the eased position between
// the two keys around `t`.
template <typename Key>
class KeyCursor {
 public:
  explicit KeyCursor(const std::vector<Key>& keys) : keys_(keys) {}

  struct Span {
    const Key& from;
    const Key& to;
    double blend;
  };
  Span at(double t) {
    while (index_ + 1 < keys_.size() && keys_[index_ + 1].time <= t) ++index_;
    const Key& from = keys_[index_];
    if (index_ + 1 >= keys_.size() || t <= from.time) return {from, from, 0.0};
    const Key& to = keys_[index_ + 1];
    return {from, to, smoothstep((t - from.time) / (to.time - from.time))};
  }

 private:
  const std::vector<Key>& keys_;
  std::size_t index_ = 0;
};

// A random value in [-1, 1] that eases to a new target every `period`
// seconds: the unsteadiness of a real voice.
class SlowWander {
 public:
  SlowWander(eng::Random& noise, double period) : noise_(noise), period_(period), from_(0), to_(noise.bipolar()) {}
  double at(double t) {
    while (t >= nextChange_) {
      from_ = to_;
      to_ = noise_.bipolar();
      nextChange_ += period_;
    }
    return from_ + (to_ - from_) * smoothstep(1.0 - (nextChange_ - t) / period_);
  }

 private:
  eng::Random& noise_;
  double period_;
  double from_;
  double to_;
  double nextChange_ = 0.0;
};

double blendLinear(double a, double b, double x) { return a + (b - a) * x; }
// Frequencies glide evenly in pitch, not in Hz.
double blendLog(double a, double b, double x) { return a * std::pow(b / a, x); }

}  // namespace

std::vector<float> renderVoice(const VoiceScript& script) {
  if (script.pitch.empty() || script.keys.empty()) return {};
  KeyCursor<PitchKey> pitchCursor(script.pitch);
  KeyCursor<VoiceKey> shapeCursor(script.keys);
  eng::Random noise(script.seed);

  Phasor glottis;
  OnePole tilt;
  SlowWander jitterWander(noise, 0.045);
  OnePole breathHighpass;
  breathHighpass.setCutoff(350.0);
  std::array<Resonator, 4> tract{};

  double voicing = 0.0;
  double breath = 0.0;
  double lips = 0.0;
  int untilRetune = 0;
  return renderMono(script.seconds, [&](double t) {
    if (untilRetune-- <= 0) {
      untilRetune = kRetuneInterval - 1;
      const auto pitch = pitchCursor.at(t);
      const double vibratoDepth = script.vibratoCents * smoothstep((t - 0.08) / 0.2);
      const double jitter = jitterWander.at(t) * script.jitterCents;
      const double f0 = blendLog(pitch.from.hz, pitch.to.hz, pitch.blend) *
                        centsToRatio(vibratoDepth * sineCycle(script.vibratoHz * t) + jitter);
      glottis.setHz(f0);

      const auto shape = shapeCursor.at(t);
      voicing = blendLinear(shape.from.voicing, shape.to.voicing, shape.blend);
      breath = blendLinear(shape.from.breath, shape.to.breath, shape.blend);
      const double scale = script.formantScale;
      // Like a singer on a high note, keep the first formant above the pitch;
      // left below it, a high "ee" or "oo" thins out into a whistle.
      const std::array<double, 4> centres{
          std::max(blendLog(shape.from.shape.f1, shape.to.shape.f1, shape.blend) * scale, 1.15 * f0),
          blendLog(shape.from.shape.f2, shape.to.shape.f2, shape.blend) * scale,
          blendLog(shape.from.shape.f3, shape.to.shape.f3, shape.blend) * scale, 3500.0 * scale};
      // High voices get wider formants, as real ones do, so a harmonic that
      // drifts off a formant does not make the level pump.
      constexpr std::array<double, 4> kBandwidths{70.0, 95.0, 140.0, 250.0};
      for (std::size_t i = 0; i < tract.size(); ++i) tract[i].set(centres[i], kBandwidths[i] * scale + 0.12 * f0);
      // A soft voice has fewer overtones than a loud one.
      tilt.setCutoff(script.brightness * (900.0 + 2600.0 * voicing) * scale);
    }
    const double buzz = tilt.lowpass(sawWave(glottis.phase, glottis.step));
    glottis.tick();
    const double hiss = breathHighpass.highpass(noise.bipolar());
    double sample = voicing * buzz + (breath + 0.04 * voicing) * 0.6 * hiss;
    for (Resonator& formant : tract) sample = formant.process(sample);
    // Radiation from the lips lifts the overtones by about 6 dB per octave;
    // without it high voices come out as whistles.
    const double radiated = sample - 0.92 * lips;
    lips = sample;
    return radiated;
  });
}

}  // namespace content::synth
