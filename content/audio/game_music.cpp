#include "content/audio/game_music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "content/audio/instruments.h"
#include "content/audio/room_effects.h"
#include "content/audio/synth_dsp.h"

namespace content::synth {
namespace {

// 126 bpm makes a sixteenth a whole number of frames, so the grid never drifts.
constexpr std::size_t kStepFrames = 5250;
constexpr int kStepsPerBar = 16;
constexpr int kBars = 16;
constexpr std::size_t kLoopFrames = kStepFrames * kStepsPerBar * kBars;
constexpr double kStepSeconds = static_cast<double>(kStepFrames) / kRate;

struct Chord {
  int bassRoot;
  std::array<int, 3> voicing;  // close voicing around middle C, for smooth changes
};
constexpr Chord kC{36, {60, 64, 67}};
constexpr Chord kG{43, {59, 62, 67}};
constexpr Chord kAm{45, {60, 64, 69}};
constexpr Chord kF{41, {60, 65, 69}};
constexpr Chord kEm{40, {59, 64, 67}};
// Verse twice, then a lift that ends on G so the loop falls back home to C.
constexpr std::array<Chord, kBars> kProgression{kC, kG, kAm, kF, kC, kG, kAm, kF,
                                                kF, kG, kEm, kAm, kF, kG, kC, kG};

struct Note {
  int bar;  // 1-based, as written on the lead sheet
  int step;
  int length;  // sixteenths
  int midi;
};
// The tune; bars 5 to 7 repeat bars 1 to 3.
constexpr std::array<Note, 70> kMelody{{
    {1, 0, 2, 67},   {1, 2, 2, 72},   {1, 4, 4, 76},   {1, 8, 4, 79},   {1, 12, 4, 76},
    {2, 0, 4, 74},   {2, 4, 2, 71},   {2, 6, 2, 74},   {2, 8, 6, 79},
    {3, 0, 2, 76},   {3, 2, 2, 72},   {3, 4, 4, 76},   {3, 8, 4, 81},   {3, 12, 4, 79},
    {4, 0, 4, 77},   {4, 4, 2, 76},   {4, 6, 2, 74},   {4, 8, 6, 72},
    {5, 0, 2, 67},   {5, 2, 2, 72},   {5, 4, 4, 76},   {5, 8, 4, 79},   {5, 12, 4, 76},
    {6, 0, 4, 74},   {6, 4, 2, 71},   {6, 6, 2, 74},   {6, 8, 6, 79},
    {7, 0, 2, 76},   {7, 2, 2, 72},   {7, 4, 4, 76},   {7, 8, 4, 81},   {7, 12, 4, 79},
    {8, 0, 4, 77},   {8, 4, 4, 81},   {8, 8, 8, 79},
    {9, 0, 4, 84},   {9, 4, 4, 81},   {9, 8, 4, 77},   {9, 12, 4, 81},
    {10, 0, 4, 83},  {10, 4, 4, 79},  {10, 8, 4, 74},  {10, 12, 4, 79},
    {11, 0, 4, 79},  {11, 4, 2, 76},  {11, 6, 2, 79},  {11, 8, 8, 83},
    {12, 0, 6, 81},  {12, 6, 2, 79},  {12, 8, 4, 76},  {12, 12, 4, 72},
    {13, 0, 2, 77},  {13, 2, 2, 81},  {13, 4, 4, 84},  {13, 8, 4, 81},  {13, 12, 4, 77},
    {14, 0, 2, 79},  {14, 2, 2, 83},  {14, 4, 4, 86},  {14, 8, 4, 83},  {14, 12, 4, 79},
    {15, 0, 6, 88},  {15, 6, 2, 86},  {15, 8, 4, 84},  {15, 12, 4, 79},
    {16, 0, 4, 86},  {16, 4, 2, 83},  {16, 6, 2, 81},  {16, 8, 4, 79},  {16, 12, 4, 74},
}};

// The bouncing bass figure of every bar, as offsets from the chord's root.
struct BassHit {
  int step, length, interval;
};
constexpr std::array<BassHit, 8> kBassFigure{
    {{0, 3, 0}, {3, 1, 0}, {4, 2, 12}, {6, 2, 0}, {8, 3, 0}, {11, 1, 7}, {12, 2, 12}, {14, 2, 7}}};

// Every part writes its dry sound and what it sends to the two effects.
struct Mix {
  Track dry{2, kLoopFrames, true};
  // Both effects listen in mono; mono sends halve the memory they need.
  Track reverbSend{1, kLoopFrames, true};
  Track echoSend{1, kLoopFrames, true};

  void add(const std::vector<float>& sound, std::ptrdiff_t frame, double gain, double pan, double reverb,
           double echo = 0.0) {
    dry.mix(sound, frame, gain, pan);
    if (reverb > 0) reverbSend.mix(sound, frame, gain * reverb);
    if (echo > 0) echoSend.mix(sound, frame, gain * echo);
  }
};

// Identical notes recur all through the loop; each is made once.
class NoteCache {
 public:
  template <typename Make>
  const std::vector<float>& get(int key, Make&& make) {
    auto found = notes_.find(key);
    if (found == notes_.end()) found = notes_.emplace(key, make()).first;
    return found->second;
  }

 private:
  std::map<int, std::vector<float>> notes_;
};

std::ptrdiff_t frameOf(int barIndex, int step) {
  return static_cast<std::ptrdiff_t>((barIndex * kStepsPerBar + step) * static_cast<int>(kStepFrames));
}

void addDrums(Mix& mix) {
  const std::vector<float> kick = kickDrum();
  std::uint32_t seed = 1000;
  for (int bar = 0; bar < kBars; ++bar) {
    const bool turnaround = bar == 7;
    for (int step = 0; step < kStepsPerBar; ++step) {
      const std::ptrdiff_t at = frameOf(bar, step);
      const bool kickHere = step == 0 || step == 8 || (step == 10 && bar % 2 == 1) || (turnaround && step == 14);
      if (kickHere) mix.add(kick, at, 0.85, 0.0, 0.0);
      if (step == 4 || step == 12) mix.add(handClap(++seed), at, 0.5, 0.05, 0.35);
      if (turnaround && (step == 14 || step == 15)) mix.add(handClap(++seed), at, 0.3, 0.05, 0.35);
      if (step % 2 == 0) {
        mix.add(closedHat(++seed), at, step % 4 == 2 ? 0.3 : 0.14, 0.3, 0.1);
      } else {
        mix.add(shaker(++seed), at, 0.1, -0.35, 0.1);
      }
    }
  }
}

void addBass(Mix& mix) {
  NoteCache notes;
  for (int bar = 0; bar < kBars; ++bar) {
    for (const BassHit& hit : kBassFigure) {
      const int midi = kProgression[static_cast<std::size_t>(bar)].bassRoot + hit.interval;
      const auto& note = notes.get(midi * kStepsPerBar + hit.length, [&] {
        return bassNote(midiToHz(midi), hit.length * kStepSeconds * 0.85);
      });
      mix.add(note, frameOf(bar, hit.step), 0.42, 0.0, 0.0);
    }
  }
}

void addChords(Mix& mix) {
  constexpr std::array<double, 3> kPans{-0.5, 0.0, 0.5};
  NoteCache pads;
  NoteCache stabs;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[static_cast<std::size_t>(bar)];
    const bool lift = bar >= 8;
    for (std::size_t v = 0; v < chord.voicing.size(); ++v) {
      const int midi = chord.voicing[v];
      const auto& pad = pads.get(midi, [&] {
        // Held a little into the next bar so the chords cross-fade instead of dipping.
        return warmPad(midiToHz(midi), kStepsPerBar * kStepSeconds + 0.1, static_cast<std::uint32_t>(2000 + midi));
      });
      mix.add(pad, frameOf(bar, 0), 0.09, kPans[v], 0.6);
      // Off-beat piano stabs give the bounce; the lift adds the downbeat too.
      const auto& stab = stabs.get(midi, [&] { return electricPiano(midiToHz(midi + 12), 1.5 * kStepSeconds); });
      for (const int step : {0, 2, 6, 10, 14}) {
        if (step == 0 && !lift) continue;
        mix.add(stab, frameOf(bar, step), 0.1, kPans[v] * 0.5, 0.4);
      }
    }
  }
}

void addMelody(Mix& mix) {
  double previousHz = 0.0;
  std::ptrdiff_t previousEnd = -1;
  NoteCache bells;
  for (const Note& note : kMelody) {
    const double hz = midiToHz(note.midi);
    const std::ptrdiff_t start = frameOf(note.bar - 1, note.step);
    const double slideFrom = start == previousEnd ? previousHz : 0.0;
    mix.add(softLead(hz, note.length * kStepSeconds * 0.9, slideFrom), start, 0.3, 0.0, 0.3, 0.35);
    if (note.bar >= 9) {
      // A glockenspiel an octave up brightens the lift.
      const auto& bell =
          bells.get(note.midi, [&] { return bellTone(2.0 * hz, 0.3, static_cast<std::uint32_t>(3000 + note.midi)); });
      mix.add(bell, start, 0.12, 0.3, 0.6);
    }
    previousHz = hz;
    previousEnd = start + static_cast<std::ptrdiff_t>(note.length * static_cast<int>(kStepFrames));
  }
}

double loopRms(const Track& loop, std::size_t from, std::size_t frames) {
  double sum = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t frame = (from + i) % loop.frames();
    for (int c = 0; c < loop.channels(); ++c) sum += static_cast<double>(loop.at(frame, c)) * loop.at(frame, c);
  }
  return std::sqrt(sum / static_cast<double>(frames * static_cast<std::size_t>(loop.channels())) + 1e-12);
}

// Where the clip starts within the loop. The music is a true loop, so any
// frame would join seamlessly; this one is chosen for the first play: in
// the last sixteenth before the downbeat (a tiny pickup), where the level
// just before and just after match, nudged to the quietest nearby frame so
// playback begins close to silence.
std::size_t seamFrame(const Track& loop) {
  const std::size_t window = secondsToFrames(0.05);
  const std::size_t earliest = kLoopFrames - kStepFrames;
  const std::size_t latest = kLoopFrames - window;
  const std::size_t stride = secondsToFrames(0.002);
  std::size_t target = latest;
  double bestBalance = std::numeric_limits<double>::max();
  for (std::size_t at = earliest; at <= latest; at += stride) {
    const double balance = std::fabs(std::log(loopRms(loop, at - window, window) / loopRms(loop, at, window)));
    if (balance < bestBalance) {
      bestBalance = balance;
      target = at;
    }
  }
  std::size_t best = target;
  double bestLevel = std::numeric_limits<double>::max();
  for (std::size_t i = target - stride; i <= target + stride; ++i) {
    const double level = std::fabs(loop.at(i, 0)) + std::fabs(loop.at(i, 1));
    if (level < bestLevel) {
      bestLevel = level;
      best = i;
    }
  }
  return best;
}

// The loop as a plain track that begins at `firstFrame`.
Track rotated(Track loop, std::size_t firstFrame) {
  std::vector<float>& samples = loop.samples();
  std::rotate(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(firstFrame) * loop.channels(),
              samples.end());
  return Track::fromSamples(loop.channels(), std::move(samples));
}

}  // namespace

Track renderGameMusic() {
  Mix mix;
  addDrums(mix);
  addBass(mix);
  addChords(mix);
  addMelody(mix);

  Track loop = std::move(mix.dry);
  addReverb(mix.reverbSend, loop, {0.83, 0.35, 0.4});
  addEcho(mix.echoSend, loop, {3 * kStepSeconds, 0.32, 0.5, true});
  normalizePeak(loop, 0.0);
  softSaturate(loop, 1.3);
  const std::size_t seam = seamFrame(loop);
  return rotated(std::move(loop), seam);
}

}  // namespace content::synth
