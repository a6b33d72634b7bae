/*
 * Renders the game's short cues from oscillators, filtered saw and pulse waves, noise bursts and
 * bell tones. Each function lays its voices into a Track at given start times; the longer cues
 * then send that dry mix through a reverb. Oscillators and filters are local to a call and random
 * seeds are fixed, so a cue does not depend on what was rendered before. Levels matter relative to
 * one another, since synthesizeClip sets the final peak and fades the ends.
 */
#include "content/audio/cue_clips.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/audio/instruments.h"
#include "content/audio/room_effects.h"
#include "content/audio/synth_dsp.h"
#include "engine/core/random.h"

namespace content::synth {
namespace {

// Pitch and filter sweeps are updated this often (in frames).
constexpr int kControlInterval = 8;

std::ptrdiff_t frameAt(double seconds) { return static_cast<std::ptrdiff_t>(secondsToFrames(seconds)); }

}  // namespace

Track renderButtonClick() {
  // A soft bubble pop: a sine that flicks upwards, with a tiny tick on top.
  Track track = Track::ofSeconds(1, 0.06);
  // The phasors live outside the lambda because their phase must carry over from one sample to the
  // next; restarting them would break the wave.
  Phasor body;
  Phasor overtone;
  track.mix(renderMono(0.06, [&](double t) {
              // The pitch is 620 Hz while decay is 1 and climbs towards 1300 Hz as it falls to 0.
              // The overtone follows at 2.4 times that, not a whole multiple, and dies away sooner
              // than the body.
              const double hz = 620.0 + 680.0 * (1.0 - decay(t, 0.012));
              body.setHz(hz);
              overtone.setHz(2.4 * hz);
              return sineCycle(body.tick()) * attackDecay(t, 0.0012, 0.013) +
                     0.25 * sineCycle(overtone.tick()) * attackDecay(t, 0.0008, 0.005);
            }),
            0);
  track.mix(noiseBurst(0.01, 4200.0, 1.5, 0.0015, 11), 0, 0.5);
  return track;
}

Track renderMeterStop() {
  // A padded "thock": a low body that drops in pitch, a woody knock and a
  // short click for the moment of contact, pushed into mild saturation.
  Track track = Track::ofSeconds(1, 0.2);
  Phasor body;
  Phasor wood;
  track.mix(renderMono(0.2, [&](double t) {
              // The body falls from 237 Hz towards 72 Hz, the knock from 650 Hz towards 560 Hz.
              body.setHz(72.0 + 165.0 * decay(t, 0.03));
              wood.setHz(560.0 + 90.0 * decay(t, 0.01));
              const double low = sineCycle(body.tick()) * attackDecay(t, 0.0015, 0.065);
              const double knock = 0.35 * sineCycle(wood.tick()) * attackDecay(t, 0.0008, 0.022);
              // tanh bends loud peaks over smoothly and stays within 1: a sum of 1.0 comes out
              // near 0.95. The noise bursts are mixed in afterwards and so stay unsaturated.
              return std::tanh(1.8 * (low + knock));
            }),
            0);
  track.mix(noiseBurst(0.05, 1150.0, 2.5, 0.012, 21), 0, 1.4);
  track.mix(noiseBurst(0.01, 5000.0, 0.8, 0.0012, 22), 0, 0.5);
  return track;
}

Track renderLevelWin() {
  // "Ta-da-da-daaa" on a brassy lead up the C major triad, the held top note
  // over a warm chord, then sparkles that glitter out into the room.
  constexpr double kLength = 1.9;
  Track dry = Track::ofSeconds(2, kLength);
  eng::Random random(31);

  struct FanfareNote {
    // Start and length are in seconds, midi is a note number, and negative pan is left. The last
    // note ends at 1.23 s, and with its 0.6 s of extra rendering still fits the 1.9 s track.
    double start, length, midi, pan;
  };
  constexpr std::array<FanfareNote, 4> kRun{{
      {0.00, 0.11, 72, -0.2}, {0.09, 0.11, 76, 0.2}, {0.18, 0.12, 79, -0.1}, {0.28, 0.95, 84, 0.0}}};
  for (const FanfareNote& note : kRun) {
    const double hz = midiToHz(note.midi);
    const bool held = note.length > 0.5;
    Phasor saw;
    Phasor pulse;
    StateVariableFilter tone;
    // Starting at zero makes the first sample set the pitch and filter before either is used.
    int untilRetune = 0;
    dry.mix(renderMono(note.length + 0.6, [&](double t) {
              const double env = adsr(t, 0.012, 0.12, 0.7, note.length, 0.1);
              if (untilRetune-- <= 0) {
                // The counter then runs from 7 down to 0, so updates fall on frames 0, 8, 16 and
                // so on. The envelope is still worked out for each sample, so loudness does not
                // move in steps.
                untilRetune = kControlInterval - 1;
                // Vibrato belongs to the held note alone, since the run's notes are over too soon.
                // It swells in between 0.15 and 0.45 s to 14 cents either way.
                const double vibrato =
                    held ? centsToRatio(14.0 * smoothstep((t - 0.15) / 0.3) * sineCycle(5.6 * t)) : 1.0;
                saw.setHz(hz * vibrato);
                // The slight detuning makes the two waves beat, about three times a second on the
                // top note, which thickens the sound.
                pulse.setHz(hz * vibrato * 1.003);
                // The cutoff follows the envelope from 1.5 to 6.5 times the note's pitch, so
                // louder moments are also brighter.
                tone.set(hz * (1.5 + 5.0 * env), 0.9);
              }
              // Both waves are read before their phasors advance, so the first sample uses the
              // starting phase.
              const double source = sawWave(saw.phase, saw.step) + 0.6 * pulseWave(pulse.phase, pulse.step, 0.4);
              saw.tick();
              pulse.tick();
              return 0.5 * tone.lowpass(source) * env;
            }),
            frameAt(note.start), 1.0, note.pan);
  }

  constexpr std::array<double, 3> kChord{60, 64, 67};
  // Each chord note is a pair of saws 12 cents apart, entering together with the held top note.
  // The three notes are panned to -0.5, 0 and 0.5.
  for (std::size_t i = 0; i < kChord.size(); ++i) {
    const double hz = midiToHz(kChord[i]);
    Phasor a;
    Phasor b;
    a.setHz(hz * centsToRatio(-6));
    b.setHz(hz * centsToRatio(6));
    StateVariableFilter warm;
    warm.set(2200.0, 0.7);
    dry.mix(renderMono(1.6, [&](double t) {
              const double source = sawWave(a.phase, a.step) + sawWave(b.phase, b.step);
              a.tick();
              b.tick();
              return 0.18 * warm.lowpass(source) * adsr(t, 0.03, 0.4, 0.6, 0.9, 0.2);
            }),
            frameAt(0.28), 1.0, -0.5 + 0.5 * static_cast<double>(i));
  }

  // An upward glissando of tiny bells opens the sparkle, then random glints
  // from the pentatonic scale thin out over the tail.
  constexpr std::array<double, 7> kGliss{84, 88, 91, 96, 100, 103, 108};
  for (std::size_t i = 0; i < kGliss.size(); ++i) {
    dry.mix(bellTone(midiToHz(kGliss[i]), 0.25, 40 + static_cast<std::uint32_t>(i)),
            frameAt(0.3 + 0.028 * static_cast<double>(i)), 0.35, -0.7 + 0.23 * static_cast<double>(i));
  }
  constexpr std::array<int, 5> kPentatonic{0, 2, 4, 7, 9};
  for (int i = 0; i < 22; ++i) {
    // The power crowds the glints towards the start: a draw of 0.5 gives about 0.87 s, where an
    // even spread would give 1.0 s. The draws come in a fixed order, so adding or moving one
    // changes the glints that follow.
    const double start = 0.45 + 1.1 * std::pow(random.unit(), 1.4);
    const int degree = kPentatonic[random.bits32() % kPentatonic.size()];
    const double midi = 96.0 + degree + 12.0 * (random.bits32() % 2);
    // Falls from 1 at 0.45 s to about 0.15 at 1.55 s, so it never reaches zero or turns negative.
    const double fade = 1.0 - (start - 0.45) / 1.3;
    dry.mix(bellTone(midiToHz(midi), 0.12, 60 + static_cast<std::uint32_t>(i)), frameAt(start),
            0.22 * fade, random.bipolar() * 0.8);
  }

  // The reverb reads the untouched dry mix while the copy receives its output, so the effect never
  // feeds on its own result.
  Track track = dry.copy();
  addReverb(dry, track, {0.84, 0.35, 0.45});
  return track;
}

Track renderLevelLose() {
  // The sad trombone: four falling notes, each opened and closed by a wah
  // filter; the last one sags, wobbles and fades.
  struct WahNote {
    double start, length, midi;
  };
  // Four notes, each a semitone below the one before, the last nearly twice as long.
  constexpr std::array<WahNote, 4> kNotes{{{0.0, 0.24, 58}, {0.25, 0.24, 57}, {0.5, 0.24, 56}, {0.75, 0.45, 55}}};
  Track dry = Track::ofSeconds(1, 1.25);
  for (std::size_t n = 0; n < kNotes.size(); ++n) {
    const WahNote& note = kNotes[n];
    const bool last = n + 1 == kNotes.size();
    const double hz = midiToHz(note.midi);
    Phasor saw;
    Phasor pulse;
    StateVariableFilter wah;
    int untilRetune = 0;
    dry.mix(renderMono(note.length + 0.25, [&](double t) {
              if (untilRetune-- <= 0) {
                untilRetune = kControlInterval - 1;
                // The three bends are in cents, so they can simply be added before one conversion
                // to a ratio. Each note slides up from 45 cents flat; the last also sinks by 60
                // cents between 0.15 and 0.45 s, with a 25-cent wobble.
                const double scoop = -45.0 * decay(t, 0.03);
                const double sag = last ? -60.0 * smoothstep((t - 0.15) / 0.3) : 0.0;
                const double wobble = last ? 25.0 * smoothstep((t - 0.08) / 0.15) * sineCycle(5.0 * t) : 0.0;
                const double f = hz * centsToRatio(scoop + sag + wobble);
                saw.setHz(f);
                pulse.setHz(f);
                // Closed-open-closed per note; the last one keeps wah-ing as it sags.
                double open = std::sin(kPi * std::clamp(t / note.length, 0.0, 1.0));
                // Swings between 1.0 and 0.1 at 2.6 Hz, starting open and first closing at about
                // 0.19 s.
                if (last) open = 0.55 + 0.45 * std::cos(kTwoPi * 2.6 * t);
                // The cutoff is a multiple of the current pitch, so the wah keeps its colour as
                // the note bends: 1.3 times when closed, 7.3 times when fully open.
                wah.set(f * (1.3 + 6.0 * open), 2.2);
              }
              const double source = sawWave(saw.phase, saw.step) + 0.5 * pulseWave(pulse.phase, pulse.step, 0.3);
              saw.tick();
              pulse.tick();
              return 0.5 * wah.lowpass(source) * adsr(t, 0.02, 0.2, 0.85, note.length, 0.04);
            }),
            frameAt(note.start));
  }
  Track track = dry.copy();
  addReverb(dry, track, {0.78, 0.4, 0.18});
  return track;
}

Track renderNetworkAlert() {
  // Two bright blips, high then low: "something needs your attention".
  struct Blip {
    double start, length, midi;
  };
  // The second blip is five semitones lower and starts 0.04 s after the first is released.
  constexpr std::array<Blip, 2> kBlips{{{0.0, 0.15, 84}, {0.19, 0.17, 79}}};
  Track dry = Track::ofSeconds(1, 0.42);
  for (const Blip& blip : kBlips) {
    const double hz = midiToHz(blip.midi);
    Phasor square;
    Phasor sine;
    StateVariableFilter soften;
    soften.set(3200.0, 0.7);
    dry.mix(renderMono(blip.length + 0.14, [&](double t) {
              // Each blip starts 80 cents flat and snaps up to pitch within a few hundredths of a
              // second. The glide is so short that the pitch is set on each sample, not at the
              // control interval.
              const double f = hz * centsToRatio(-80.0 * decay(t, 0.006));
              square.setHz(f);
              sine.setHz(f);
              const double source = 0.45 * pulseWave(square.phase, square.step, 0.25) + sineCycle(sine.phase);
              square.tick();
              sine.tick();
              return 0.5 * soften.lowpass(source) * adsr(t, 0.004, 0.06, 0.6, blip.length, 0.02);
            }),
            frameAt(blip.start));
  }
  Track track = dry.copy();
  addReverb(dry, track, {0.7, 0.5, 0.1});
  return track;
}

Track renderCoinBurst() {
  // Coins raining in: "ba-ding" chings ever faster and higher, scattered
  // left and right, each with a little metallic shimmer.
  constexpr std::array<double, 8> kStarts{0.0, 0.1, 0.19, 0.27, 0.34, 0.41, 0.47, 0.53};
  constexpr std::array<double, 8> kNotes{79, 81, 83, 86, 88, 91, 93, 95};
  Track dry = Track::ofSeconds(2, 1.05);
  for (std::size_t i = 0; i < kStarts.size(); ++i) {
    const double first = midiToHz(kNotes[i]);
    // A perfect fourth up: the first coin jumps from about 784 Hz to 1045 Hz.
    const double second = first * 4.0 / 3.0;
    Phasor square;
    StateVariableFilter soften;
    soften.set(5500.0, 0.7);
    const auto coin = renderMono(0.7, [&](double t) {
      // The jump comes at 45 ms. One phasor plays both pitches, so its phase runs on through the
      // change.
      const double hz = t < 0.045 ? first : second;
      square.setHz(hz);
      const double level = t < 0.045 ? 0.8 : 1.0 * decay(t - 0.045, 0.12);
      const double source = pulseWave(square.phase, square.step, 0.5);
      square.tick();
      // The 2 ms ramp lets the wave start from silence instead of with a click.
      return 0.3 * soften.lowpass(source) * level * std::min(1.0, t / 0.002);
    });
    // Even coins go left and odd ones right, spreading from 0.33 off centre for the first to about
    // 0.52 for the last.
    const double pan = (i % 2 == 0 ? -0.55 : 0.55) * (0.6 + 0.05 * static_cast<double>(i));
    dry.mix(coin, frameAt(kStarts[i]), 0.8, pan);
    // The shimmer is an octave above the second pitch and enters just as the coin jumps to it.
    dry.mix(bellTone(second * 2.0, 0.1, 70 + static_cast<std::uint32_t>(i)), frameAt(kStarts[i] + 0.045), 0.35,
            pan * 0.7);
  }
  Track track = dry.copy();
  addReverb(dry, track, {0.8, 0.35, 0.28});
  return track;
}

Track renderBuyItem() {
  // Cash register: the drawer's rattle and thunk ("cha") then a bright
  // two-bell "ching" that rings out.
  Track dry = Track::ofSeconds(2, 0.72);
  constexpr std::array<double, 3> kRattle{0.0, 0.016, 0.034};
  for (std::size_t i = 0; i < kRattle.size(); ++i) {
    // The three bursts rise through 2600, 3100 and 3600 Hz while their gain drops through 0.9, 0.7
    // and 0.5.
    dry.mix(noiseBurst(0.05, 2600.0 + 500.0 * static_cast<double>(i), 1.4, 0.008, 80 + static_cast<std::uint32_t>(i)),
            frameAt(kRattle[i]), 0.9 - 0.2 * static_cast<double>(i), -0.2);
  }
  Phasor thunk;
  dry.mix(renderMono(0.08, [&](double t) {
            thunk.setHz(95.0 + 70.0 * decay(t, 0.015));
            return 0.8 * sineCycle(thunk.tick()) * attackDecay(t, 0.002, 0.025);
          }),
          frameAt(0.045));
  Phasor tremolo;
  tremolo.setHz(7.0);
  auto bellA = bellTone(midiToHz(95), 0.4, 90);
  auto bellB = bellTone(midiToHz(100), 0.36, 91);
  for (std::size_t i = 0; i < bellA.size(); ++i) {
    // The tremolo moves the gain between 0.88 and 1.0, seven times a second. It must be applied
    // before bellA is mixed in; bellB stays steady, so the two can be told apart as they ring.
    bellA[i] *= static_cast<float>(1.0 - 0.12 * (0.5 + 0.5 * sineCycle(tremolo.tick())));
  }
  dry.mix(bellA, frameAt(0.075), 1.0, -0.25);
  dry.mix(bellB, frameAt(0.105), 0.85, 0.25);
  Track track = dry.copy();
  addReverb(dry, track, {0.78, 0.35, 0.22});
  return track;
}

}  // namespace content::synth
