/*
 * Describes nine short exclamations as scripts and renders the requested one to a mono track. Each
 * script function sets a length, a formant scale, a seed and two lists in time order, pitch points
 * and vowel keys; renderCharacterVoice() picks the function by number, hands its script to
 * renderVoice() and mixes the samples into a track of the same size. In every script the first and
 * last keys have zero as their third number, and no point lies beyond the stated length.
 */
#include "content/audio/voice_clips.h"

#include "content/audio/formant_voice.h"

namespace content::synth {
namespace {

using namespace vowel;

// Voice sizes: the character cheers mostly in high cartoon voices, with a
// couple of deeper ones for contrast.
constexpr double kChild = 1.38;
constexpr double kWoman = 1.18;
constexpr double kMan = 1.0;

VoiceScript yay() {
  VoiceScript v;
  v.seconds = 0.56;
  v.formantScale = kChild;
  v.seed = 101;
  v.pitch = {{0.0, 360}, {0.1, 460}, {0.3, 475}, {0.56, 330}};
  v.keys = {{0.0, kEe, 0, 0},      {0.04, kEe, 0.8, 0},  {0.11, kEh, 1, 0},
            {0.28, kEh, 1, 0},     {0.42, kIh, 0.8, 0.02}, {0.56, kEe, 0, 0}};
  return v;
}

VoiceScript wooHoo() {
  VoiceScript v;
  v.seconds = 0.92;
  v.formantScale = kWoman;
  v.vibratoCents = 35;
  v.seed = 102;
  v.pitch = {{0.0, 290}, {0.22, 340}, {0.34, 320}, {0.42, 400}, {0.6, 560}, {0.8, 540}, {0.92, 470}};
  // The two syllables part at 0.4 s, where the third number drops to 0 and the fourth, the breath,
  // peaks at 0.6. The pitch leaps over the same gap, from 320 at 0.34 s to 560 at 0.6 s, so move
  // the two lists together.
  v.keys = {{0.0, kW, 0, 0},     {0.05, kW, 0.6, 0},    {0.12, kOo, 1, 0},   {0.28, kOo, 0.9, 0},
            {0.35, kOo, 0.1, 0.3}, {0.4, kOo, 0, 0.6},  {0.46, kOh, 0.9, 0.15}, {0.62, kOo, 1, 0},
            {0.8, kOo, 0.8, 0},  {0.92, kOo, 0, 0}};
  return v;
}

VoiceScript ohHo() {
  VoiceScript v;
  v.seconds = 0.85;
  v.formantScale = kMan;
  v.vibratoHz = 5.0;
  v.vibratoCents = 40;
  v.brightness = 0.9;
  v.seed = 103;
  // The dip to 140 at 0.3 s and the jump to 210 at 0.45 s straddle the breathy gap that the keys
  // place at 0.4 s.
  v.pitch = {{0.0, 160}, {0.12, 175}, {0.3, 140}, {0.36, 150}, {0.45, 210}, {0.6, 200}, {0.85, 150}};
  v.keys = {{0.0, kOh, 0, 0},    {0.05, kOh, 1, 0.03}, {0.2, kOh, 1, 0},     {0.3, kOo, 0.6, 0},
            {0.34, kOh, 0.05, 0.5}, {0.4, kOh, 0, 0.6}, {0.45, kOh, 1, 0.1}, {0.62, kOh, 1, 0},
            {0.78, kOo, 0.5, 0}, {0.85, kOo, 0, 0}};
  return v;
}

VoiceScript giggle() {
  VoiceScript v;
  v.seconds = 0.72;
  v.formantScale = 1.42;
  v.vibratoCents = 10;
  v.jitterCents = 25;
  v.seed = 104;
  // "Hee-hee-hee-hee": each laugh a breathy onset and a short "ee", each a
  // little lower than the one before.
  constexpr double kStarts[] = {0.0, 0.155, 0.3, 0.44};
  constexpr double kPitches[] = {630, 595, 560, 520};
  // A laugh's last key lies 0.135 s after its start and the closest starts are 0.14 s apart, so
  // the lists stay in time order by only 0.005 s. Starts moved closer together need shorter
  // laughs.
  for (int i = 0; i < 4; ++i) {
    const double s = kStarts[i];
    const double p = kPitches[i];
    v.pitch.push_back({s, p});
    // Each laugh rises and then drops below its start: the first goes from 630 to about 687 and
    // down to 567.
    v.pitch.push_back({s + 0.05, p * 1.09});
    v.pitch.push_back({s + 0.13, p * 0.9});
    v.keys.push_back({s, kEe, 0, 0});
    v.keys.push_back({s + 0.02, kEe, 0, 0.7});
    v.keys.push_back({s + 0.045, kEe, 1, 0.15});
    v.keys.push_back({s + 0.1, kIh, 0.8, 0.05});
    v.keys.push_back({s + 0.135, kIh, 0, 0});
  }
  return v;
}

VoiceScript wow() {
  VoiceScript v;
  v.seconds = 0.62;
  v.formantScale = 1.15;
  v.seed = 105;
  v.pitch = {{0.0, 220}, {0.12, 300}, {0.3, 350}, {0.62, 190}};
  // Opens and closes on the same kW shape around a held kAh, with the pitch peaking at 350 during
  // the hold.
  v.keys = {{0.0, kW, 0, 0},   {0.05, kW, 0.7, 0}, {0.16, kAh, 1, 0},
            {0.34, kAh, 1, 0}, {0.5, kW, 0.7, 0},  {0.62, kW, 0, 0}};
  return v;
}

VoiceScript yeah() {
  VoiceScript v;
  v.seconds = 0.55;
  v.formantScale = 1.05;
  v.brightness = 1.2;
  v.seed = 106;
  v.pitch = {{0.0, 210}, {0.1, 250}, {0.25, 232}, {0.55, 150}};
  // One syllable gliding through four vowels: the third number stays above zero between the end
  // keys, so nothing splits it.
  v.keys = {{0.0, kEe, 0, 0},  {0.03, kEe, 0.8, 0},     {0.12, kEh, 1, 0},
            {0.3, kAe, 1, 0},  {0.45, kUh, 0.6, 0.05},  {0.55, kUh, 0, 0.03}};
  return v;
}

VoiceScript haHa() {
  VoiceScript v;
  v.seconds = 0.62;
  v.formantScale = 0.95;
  v.vibratoCents = 15;
  v.seed = 107;
  v.pitch = {{0.0, 170}, {0.06, 182}, {0.22, 150}, {0.3, 168}, {0.38, 160}, {0.62, 115}};
  // Two laughs: both numbers reach zero at 0.28 s, and the second starts with a burst of breath at
  // 0.3 s, as the first does at 0.02 s.
  v.keys = {{0.0, kAh, 0, 0},     {0.02, kAh, 0, 0.6},  {0.06, kAh, 1, 0.1},  {0.18, kAh, 0.9, 0},
            {0.24, kAh, 0, 0.05}, {0.28, kAh, 0, 0},    {0.3, kAh, 0, 0.6},   {0.34, kAh, 1, 0.1},
            {0.5, kAh, 0.85, 0},  {0.62, kUh, 0, 0}};
  return v;
}

VoiceScript whee() {
  VoiceScript v;
  v.seconds = 0.75;
  v.formantScale = kChild;
  v.vibratoHz = 6.5;
  v.vibratoCents = 50;
  v.seed = 108;
  // The pitch more than doubles, from 330 to 760, mostly while kEe is held at full level.
  v.pitch = {{0.0, 330}, {0.1, 360}, {0.5, 720}, {0.62, 760}, {0.75, 650}};
  v.keys = {{0.0, kW, 0, 0.2}, {0.06, kW, 0.7, 0.1}, {0.18, kEe, 1, 0}, {0.6, kEe, 1, 0}, {0.75, kEe, 0, 0}};
  return v;
}

VoiceScript hooray() {
  VoiceScript v;
  v.seconds = 0.95;
  v.formantScale = kWoman;
  v.seed = 109;
  v.pitch = {{0.0, 250}, {0.15, 235}, {0.24, 300}, {0.45, 460}, {0.75, 440}, {0.95, 360}};
  // The kR key at 0.24 s falls where the pitch starts its climb from 235 to 460, leading into the
  // long kEh.
  v.keys = {{0.0, kOo, 0, 0.5},  {0.04, kOo, 0.5, 0.3}, {0.1, kOo, 0.9, 0}, {0.17, kUh, 0.8, 0},
            {0.24, kR, 0.8, 0},  {0.34, kEh, 1, 0},     {0.6, kEh, 1, 0},   {0.8, kEe, 0.8, 0},
            {0.95, kEe, 0, 0}};
  return v;
}

}  // namespace

Track renderCharacterVoice(int number) {
  using Script = VoiceScript (*)();
  // The order here is the voice numbering, 1 for yay up to 9 for hooray, so reordering changes
  // which sound a number gives. Raising the count without adding a function would leave a null
  // entry.
  constexpr Script kScripts[kCharacterVoiceCount] = {yay, wooHoo, ohHo, giggle, wow, yeah, haHa, whee, hooray};
  // Must come before the lookup, which uses number - 1 as its index.
  if (number < 1 || number > kCharacterVoiceCount) return Track(1, 0);
  const std::vector<float> voice = renderVoice(kScripts[number - 1]());
  // Sized from the rendered voice, so the mix at frame 0 drops nothing.
  Track track(1, voice.size());
  track.mix(voice, 0);
  return track;
}

}  // namespace content::synth
