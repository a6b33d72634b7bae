// The synthesised clips: every cue, voice and the music exist, are clean
// (no clipping, no clicks at their edges), repeat exactly, the voices sound
// like nine different voices and the music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "content/audio/clip_synth.h"

namespace {

constexpr double kRate = eng::AudioClip::kSampleRate;
constexpr double kFullScale = 32768.0;

std::vector<double> channelOf(const eng::AudioClip& clip, int channel) {
  std::vector<double> out;
  out.reserve(clip.samples.size() / static_cast<std::size_t>(clip.channels));
  for (std::size_t i = static_cast<std::size_t>(channel); i < clip.samples.size();
       i += static_cast<std::size_t>(clip.channels)) {
    out.push_back(clip.samples[i] / kFullScale);
  }
  return out;
}

std::vector<double> monoOf(const eng::AudioClip& clip) {
  std::vector<double> mono = channelOf(clip, 0);
  for (int c = 1; c < clip.channels; ++c) {
    const std::vector<double> other = channelOf(clip, c);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] += other[i];
  }
  for (double& s : mono) s /= clip.channels;
  return mono;
}

double rmsOf(const std::vector<double>& x, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += x[i] * x[i];
  return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

double semitones(double hz) { return 12.0 * std::log2(hz / 100.0); }

// Magnitudes of a Hann-windowed frame, bins 0..n/2; n a power of two.
std::vector<double> spectrumOf(const std::vector<double>& x, std::size_t begin, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    a[i] = begin + i < x.size() ? x[begin + i] * window : 0.0;
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> magnitude(n / 2 + 1);
  for (std::size_t k = 0; k < magnitude.size(); ++k) magnitude[k] = std::abs(a[k]);
  return magnitude;
}

// What a listener would notice about a voice clip, measured on its loud
// frames: how long, how high, how the pitch moves and how bright it is.
struct VoiceTraits {
  double seconds = 0;
  double periodicShare = 0;  // loud frames with a clear pitch
  double harmonicShare = 0;  // energy above 1.5 f0: a buzz, not a beep
  double medianPitch = 0;    // semitones above 100 Hz
  double pitchRange = 0;     // semitones, 10th to 90th percentile
  std::vector<double> pitchContour;  // semitones at 8 evenly spaced loud frames
  double medianCentroid = 0;         // Hz
};

// Normalised autocorrelation pitch of the frame at `begin`, 0 when unclear.
double pitchOf(const std::vector<double>& x, std::size_t begin) {
  constexpr std::size_t kWindow = 1024;
  const auto minLag = static_cast<std::size_t>(kRate / 1000.0);
  const auto maxLag = static_cast<std::size_t>(kRate / 80.0);
  if (begin + kWindow + maxLag > x.size()) return 0;
  std::vector<double> r(maxLag + 1, 0.0);
  for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < kWindow; ++i) {
      const double a = x[begin + i];
      const double b = x[begin + i + lag];
      xy += a * b;
      xx += a * a;
      yy += b * b;
    }
    r[lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
  }
  const double best = *std::max_element(r.begin(), r.end());
  if (best < 0.7) return 0;
  // The shortest strong period, so a subharmonic is not taken for the pitch.
  for (std::size_t lag = minLag + 1; lag < maxLag; ++lag) {
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return kRate / static_cast<double>(lag);
  }
  return 0;
}

VoiceTraits traitsOf(const eng::AudioClip& clip) {
  constexpr std::size_t kHop = 512;
  constexpr std::size_t kFft = 2048;
  const std::vector<double> x = monoOf(clip);
  VoiceTraits traits;
  traits.seconds = clip.seconds();

  std::vector<double> frameRms;
  for (std::size_t begin = 0; begin + kFft <= x.size(); begin += kHop) frameRms.push_back(rmsOf(x, begin, begin + kFft));
  const double loudest = *std::max_element(frameRms.begin(), frameRms.end());

  std::vector<double> pitches, centroids;
  int loudFrames = 0;
  double harmonic = 0, total = 0;
  for (std::size_t f = 0; f < frameRms.size(); ++f) {
    if (frameRms[f] < 0.3 * loudest) continue;
    ++loudFrames;
    const std::size_t begin = f * kHop;
    const std::vector<double> spectrum = spectrumOf(x, begin, kFft);
    double weighted = 0, energy = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
      const double e = spectrum[k] * spectrum[k];
      weighted += e * static_cast<double>(k) * kRate / kFft;
      energy += e;
    }
    centroids.push_back(weighted / energy);
    const double f0 = pitchOf(x, begin);
    if (f0 <= 0) continue;
    pitches.push_back(semitones(f0));
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
      const double e = spectrum[k] * spectrum[k];
      total += e;
      if (static_cast<double>(k) * kRate / kFft > 1.5 * f0) harmonic += e;
    }
  }
  traits.periodicShare = loudFrames > 0 ? static_cast<double>(pitches.size()) / loudFrames : 0.0;
  if (pitches.size() < 4) return traits;
  traits.harmonicShare = harmonic / total;
  traits.medianPitch = median(pitches);
  traits.pitchRange = percentile(pitches, 0.9) - percentile(pitches, 0.1);
  for (int i = 0; i < 8; ++i) traits.pitchContour.push_back(pitches[i * (pitches.size() - 1) / 7]);
  traits.medianCentroid = median(centroids);
  return traits;
}

// The pitch contours' difference in shape, the overall height removed.
double contourShapeDistance(const std::vector<double>& a, const std::vector<double>& b) {
  const double meanA = std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(a.size());
  const double meanB = std::accumulate(b.begin(), b.end(), 0.0) / static_cast<double>(b.size());
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::pow((a[i] - meanA) - (b[i] - meanB), 2);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

const std::vector<std::string> kVoiceNames{"Voice1", "Voice2", "Voice3", "Voice4", "Voice5",
                                           "Voice6", "Voice7", "Voice8", "Voice9"};

}  // namespace

TEST(ClipSynth, KnowsExactlyTheGamesClips) {
  const std::vector<std::string> expected{"ButtonClick", "MeterStop", "LevelWin", "LevelLose", "NetworkAlert",
                                          "Coin5x",      "BuyItem",   "Voice1",   "Voice2",    "Voice3",
                                          "Voice4",      "Voice5",    "Voice6",   "Voice7",    "Voice8",
                                          "Voice9",      "GameMusic"};
  EXPECT_EQ(content::clipNames(), expected);
}

TEST(ClipSynth, UnknownNamesGiveNoClip) {
  for (const char* name : {"", "Voice0", "Voice10", "voice1", "gamemusic", "GameMusic ", "Coin"}) {
    EXPECT_EQ(content::synthesizeClip(name), nullptr) << '"' << name << '"';
  }
}

TEST(ClipSynth, EveryClipHasItsLengthAndIsCleanAndUnclipped) {
  struct Expectation {
    const char* name;
    double minSeconds, maxSeconds;
    bool cue;  // a cue starts and ends in silence; the loop does not
  };
  const Expectation table[] = {
      {"ButtonClick", 0.03, 0.1, true}, {"MeterStop", 0.12, 0.3, true},  {"LevelWin", 1.5, 2.0, true},
      {"LevelLose", 1.0, 1.4, true},    {"NetworkAlert", 0.3, 0.5, true}, {"Coin5x", 0.8, 1.2, true},
      {"BuyItem", 0.5, 0.9, true},      {"Voice1", 0.4, 1.0, true},      {"Voice2", 0.4, 1.0, true},
      {"Voice3", 0.4, 1.0, true},       {"Voice4", 0.4, 1.0, true},      {"Voice5", 0.4, 1.0, true},
      {"Voice6", 0.4, 1.0, true},       {"Voice7", 0.4, 1.0, true},      {"Voice8", 0.4, 1.0, true},
      {"Voice9", 0.4, 1.0, true},       {"GameMusic", 20.0, 40.0, false},
  };
  for (const Expectation& e : table) {
    SCOPED_TRACE(e.name);
    const eng::AudioClipPtr clip = content::synthesizeClip(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, e.name);
    EXPECT_EQ(clip->sampleRate, eng::AudioClip::kSampleRate);
    ASSERT_TRUE(clip->channels == 1 || clip->channels == 2);
    ASSERT_EQ(clip->samples.size() % static_cast<std::size_t>(clip->channels), 0u);
    EXPECT_GE(clip->seconds(), e.minSeconds);
    EXPECT_LE(clip->seconds(), e.maxSeconds);

    int peak = 0;
    for (const std::int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    const double peakDb = 20.0 * std::log10(peak / kFullScale);
    EXPECT_LT(peak, 32767) << "touches full scale";
    EXPECT_GT(peakDb, -2.0) << "not brought up to level";
    EXPECT_LT(peakDb, -0.5) << "no headroom left";

    const std::vector<double> mono = monoOf(*clip);
    EXPECT_GT(20.0 * std::log10(rmsOf(mono, 0, mono.size())), -30.0) << "nearly silent";
    if (e.cue) {
      for (int c = 0; c < clip->channels; ++c) {
        const std::vector<double> x = channelOf(*clip, c);
        EXPECT_LT(std::fabs(x.front()), 0.01) << "clicks in";
        EXPECT_LT(std::fabs(x.back()), 0.01) << "clicks out";
      }
    }
  }
}

TEST(ClipSynth, SameNameGivesTheSameSamples) {
  for (const std::string& name : content::clipNames()) {
    const eng::AudioClipPtr first = content::synthesizeClip(name);
    const eng::AudioClipPtr second = content::synthesizeClip(name);
    ASSERT_NE(first, nullptr) << name;
    ASSERT_NE(second, nullptr) << name;
    EXPECT_EQ(first->channels, second->channels) << name;
    EXPECT_TRUE(first->samples == second->samples) << name;
  }
}

TEST(CharacterVoices, AreBuzzingVoicesWithMovingPitch) {
  for (const std::string& name : kVoiceNames) {
    SCOPED_TRACE(name);
    const VoiceTraits t = traitsOf(*content::synthesizeClip(name));
    // Voiced: nearly every loud moment has a pitch in the range of voices.
    EXPECT_GE(t.periodicShare, 0.7);
    EXPECT_GE(t.medianPitch, semitones(100));
    EXPECT_LE(t.medianPitch, semitones(800));
    // Not a beep: a clear part of the energy lies in the overtones (a sine
    // has none, a triangle wave about 1%; a high "ee" or "oo" about 10%).
    EXPECT_GE(t.harmonicShare, 0.08);
    // Intonation, not a held tone.
    EXPECT_GE(t.pitchRange, 1.5);
  }
}

TEST(CharacterVoices, NoTwoVoicesSoundAlike) {
  std::vector<VoiceTraits> traits;
  for (const std::string& name : kVoiceNames) traits.push_back(traitsOf(*content::synthesizeClip(name)));
  for (std::size_t i = 0; i < traits.size(); ++i) {
    for (std::size_t j = i + 1; j < traits.size(); ++j) {
      const VoiceTraits& a = traits[i];
      const VoiceTraits& b = traits[j];
      ASSERT_EQ(a.pitchContour.size(), 8u) << kVoiceNames[i];
      ASSERT_EQ(b.pitchContour.size(), 8u) << kVoiceNames[j];
      // Two voices differ when a listener can tell them apart by one of:
      // how high, how long, the tune of the exclamation, or its vowel colour.
      const bool pitchDiffers = std::fabs(a.medianPitch - b.medianPitch) >= 2.0;
      const bool lengthDiffers = std::fabs(std::log(a.seconds / b.seconds)) >= std::log(1.12);
      const bool tuneDiffers = contourShapeDistance(a.pitchContour, b.pitchContour) >= 1.5;
      const bool colourDiffers = std::fabs(std::log(a.medianCentroid / b.medianCentroid)) >= std::log(1.25);
      EXPECT_TRUE(pitchDiffers || lengthDiffers || tuneDiffers || colourDiffers)
          << kVoiceNames[i] << " and " << kVoiceNames[j] << " sound alike";
    }
  }
}

TEST(GameMusic, LoopsWithoutASeam) {
  const eng::AudioClipPtr music = content::synthesizeClip("GameMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_GE(music->seconds(), 20.0);
  EXPECT_EQ(music->channels, 2);
  const auto window = static_cast<std::size_t>(0.05 * kRate);
  for (int c = 0; c < music->channels; ++c) {
    SCOPED_TRACE(c == 0 ? "left" : "right");
    const std::vector<double> x = channelOf(*music, c);
    const std::size_t n = x.size();
    std::vector<double> steps, bends;
    for (std::size_t i = 1; i < n; ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    for (std::size_t i = 2; i < n; ++i) bends.push_back(std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]));
    // Played in a loop, last sample then first: the jump and the change of
    // slope there must look like any other moment of the music.
    EXPECT_LE(std::fabs(x[0] - x[n - 1]), percentile(steps, 0.95));
    EXPECT_LE(std::fabs(x[1] - 2 * x[0] + x[n - 1]), percentile(bends, 0.95));
    EXPECT_LE(std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]), percentile(bends, 0.95));
    // Same loudness either side of the seam, and no fade to silence there.
    const double head = rmsOf(x, 0, window);
    const double tail = rmsOf(x, n - window, n);
    EXPECT_NEAR(20.0 * std::log10(head / tail), 0.0, 3.0);
    EXPECT_GT(head, 0.25 * rmsOf(x, 0, n));
  }
}
