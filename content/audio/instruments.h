#pragma once
// One sound each: a single note or hit of an instrument, as a mono buffer
// that begins at the note's onset. The music and the cues place them in time.
#include <cstdint>
#include <vector>

namespace content::synth {

// A struck handbell or glockenspiel bar; `ringSeconds` is the fundamental's
// decay time constant, and the sound lasts until it has died away.
std::vector<float> bellTone(double hz, double ringSeconds, std::uint32_t seed);
// White noise through a band-pass, falling away with time constant `tau`.
std::vector<float> noiseBurst(double seconds, double centreHz, double q, double tau, std::uint32_t seed);

std::vector<float> kickDrum();
std::vector<float> handClap(std::uint32_t seed);
std::vector<float> closedHat(std::uint32_t seed);
std::vector<float> shaker(std::uint32_t seed);

// Sounding notes: `gateSeconds` is how long the key is held; the buffer
// also holds the release.
std::vector<float> bassNote(double hz, double gateSeconds);
std::vector<float> electricPiano(double hz, double gateSeconds);
std::vector<float> warmPad(double hz, double gateSeconds, std::uint32_t seed);
// A round, whistle-like lead; it slides in from `fromHz` when that is above zero.
std::vector<float> softLead(double hz, double gateSeconds, double fromHz);

}  // namespace content::synth
