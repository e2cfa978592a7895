#pragma once

#include "synth/Filter.h"
#include "synth/Instrument.h"
#include "synth/Oscillator.h"

#include <cstdint>
#include <vector>

namespace resgen::fx {

// Building blocks for one-shot effects: each returns mono samples at `kRate`.
inline constexpr int kRate = 44100;

using Mono = std::vector<float>;

Mono silence(double seconds);

// A tone gliding exponentially from `from` to `to` Hz with a percussive envelope.
Mono glide(Wave wave, double from, double to, double seconds, double attack, double decay);

// Noise through a filter whose centre glides from `from` to `to` Hz; the envelope rises
// for `attack` s, then falls with time constant `decay`.
Mono sweptNoise(Biquad::Kind kind, double from, double to, double q, double seconds, double attack, double decay,
                uint64_t seed);

// Swelling noise shaped like a whoosh: rises to its middle and falls, filter gliding.
Mono whoosh(double from, double to, double seconds, uint64_t seed);

// A water-like bloop: sine whose pitch rises quickly, as real bubbles do.
Mono bubble(double frequency, double seconds);

// A single note from the instrument set.
Mono note(Instrument instrument, double midi, double gate, float velocity, uint64_t seed);

// Sum `from` into `into` at `at` seconds, growing `into` as needed.
void add(Mono& into, const Mono& from, double at, float gain = 1.0f);

// Adds a room to a dry sound (`wet` = level of the room), with `tail` seconds more.
Mono withRoom(const Mono& dry, double roomSize, float wet, double tail);

// Lowers everything past `seconds` smoothly to silence and cuts there.
void endAt(Mono& sound, double seconds, double fade);

} // namespace resgen::fx
