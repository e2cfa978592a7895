#pragma once

#include "synth/Buffer.h"
#include "synth/Instrument.h"
#include "synth/Reverb.h"

#include <cstdint>
#include <vector>

namespace resgen {

struct Note
{
    double beat = 0.0;  // start, in beats from the start of the loop
    double beats = 1.0; // held length in beats
    int midi = 60;
    float velocity = 0.8f;
    Instrument instrument = Instrument::Pluck;
    float pan = 0.0f;
    float reverbSend = 0.3f;
    float echoSend = 0.0f;
};

struct Sequence
{
    double bpm = 100.0;
    int beatsPerBar = 4;
    int bars = 8;
    std::vector<Note> notes;

    double secondsPerBeat() const { return 60.0 / bpm; }
    double totalBeats() const { return static_cast<double>(bars * beatsPerBar); }
};

struct MixSettings
{
    ReverbSettings reverb;
    float reverbLevel = 0.6f;
    double echoBeats = 0.75; // echo time in beats
    float echoFeedback = 0.35f;
    float echoLevel = 0.5f;
};

// Renders whole bars into a buffer whose end flows into its start: every note's tail
// past the end is mixed back at the start, and reverb and echo run round the loop.
StereoBuffer renderLoop(const Sequence& sequence, const MixSettings& mix, int sampleRate, uint64_t seed);

// Renders a one-shot phrase with `tailSeconds` of ringing after the last bar.
StereoBuffer renderPhrase(const Sequence& sequence, const MixSettings& mix, int sampleRate, uint64_t seed,
                          double tailSeconds);

} // namespace resgen
