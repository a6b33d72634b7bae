#pragma once
// A small speaking-voice synthesiser: a glottal buzz with pitch contour,
// vibrato and jitter, plus breath noise, shaped by a chain of formant
// resonators that glide between vowel shapes. Enough for cartoon
// exclamations; not a speech engine.
#include <cstdint>
#include <vector>

namespace content::synth {

// The first three formant centres of a vowel, in Hz, for an adult man.
struct Formants {
  double f1, f2, f3;
};

namespace vowel {
inline constexpr Formants kEe{270, 2290, 3010};  // "ee" (see)
inline constexpr Formants kIh{390, 1990, 2550};  // "i" (sit)
inline constexpr Formants kEh{530, 1840, 2480};  // "e" (bed)
inline constexpr Formants kAe{660, 1720, 2410};  // "a" (cat)
inline constexpr Formants kAh{730, 1090, 2440};  // "a" (father)
inline constexpr Formants kUh{640, 1190, 2390};  // "u" (cup)
inline constexpr Formants kOh{500, 900, 2450};   // "o" (go)
inline constexpr Formants kOo{300, 870, 2240};   // "oo" (boo)
inline constexpr Formants kW{290, 610, 2150};    // the lip rounding of "w"
inline constexpr Formants kR{360, 1100, 1500};   // the low third formant of "r"
}  // namespace vowel

// One point of the articulation; values glide smoothly to the next point.
struct VoiceKey {
  double time;       // seconds
  Formants shape;
  double voicing;    // 0..1 level of the buzz
  double breath;     // 0..1 level of breath noise ("h", breathy onsets)
};

struct PitchKey {
  double time;  // seconds
  double hz;
};

struct VoiceScript {
  double seconds = 0.5;
  // Vocal tract size: formants are multiplied by this (1 an adult man,
  // about 1.15 a woman, 1.3 to 1.45 a child or cartoon character).
  double formantScale = 1.0;
  double vibratoHz = 5.5;
  double vibratoCents = 30.0;
  double jitterCents = 18.0;  // slow random wander that keeps the pitch alive
  double brightness = 1.0;    // tilt of the buzz; higher is brassier
  std::uint32_t seed = 1;
  std::vector<PitchKey> pitch;  // at least one key, in time order
  std::vector<VoiceKey> keys;   // at least one key, in time order
};

std::vector<float> renderVoice(const VoiceScript& script);

}  // namespace content::synth
