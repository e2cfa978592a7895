#pragma once

#include <cstdint>
#include <vector>

namespace resgen {

enum class Instrument {
    Pluck,   // plucked string (harp, lute)
    Marimba, // struck wooden bar
    Bell,    // FM bell / chime
    Celesta, // small bright bell
    Pad,     // soft detuned strings
    Brass,   // horn with opening filter
    Flute,   // breathy sine lead
    Bass,    // round bass
    Kick,
    Snare,
    Hat,
    Shaker,
    Anvil, // inharmonic ringing metal
    Timpani,
    Organ,
};

struct Voice
{
    Instrument instrument;
    double frequency;
    double gate;    // seconds held
    float velocity; // 0..1
};

// Renders one note as mono samples, release tail included; the seed fixes the
// noise inside the note so every run gives the same samples.
std::vector<float> renderVoice(const Voice& voice, int sampleRate, uint64_t seed);

} // namespace resgen
