#pragma once

#include "synth/Random.h"
#include "synth/Scale.h"
#include "synth/Sequence.h"

#include <string>
#include <vector>

namespace resgen {

// Builders that lay parts over a chord progression (one scale degree per bar).
// Step patterns divide a bar evenly; their characters are explained per function.

struct PartStyle
{
    Instrument instrument = Instrument::Pluck;
    float velocity = 0.7f;
    float pan = 0.0f;
    float reverbSend = 0.3f;
    float echoSend = 0.0f;
};

// Sustained chords voiced near `centerMidi`, each voicing the nearest to the last.
// `rhythm`: 'x' strikes the chord, '-' holds, '.' rests.
void addChords(Sequence& seq, const Scale& scale, const std::vector<int>& progression, int centerMidi,
               const std::string& rhythm, const PartStyle& style, int chordSize = 3);

// Bass: 'R' root, 'F' fifth, 'O' octave above, 'T' third, 'A' approach (the degree
// under the next bar's root), '-' hold, '.' rest. Root sits in the octave at `baseMidi`.
void addBass(Sequence& seq, const Scale& scale, const std::vector<int>& progression, int baseMidi,
             const std::string& rhythm, const PartStyle& style);

// Arpeggio: digits pick chord tones upward from the root near `baseMidi`
// (0 root, 1 third, 2 fifth, 3 octave…), '-' hold, '.' rest.
void addArpeggio(Sequence& seq, const Scale& scale, const std::vector<int>& progression, int baseMidi,
                 const std::string& pattern, const PartStyle& style);

// Percussion: one pattern per instrument letter ('x' hit, 'a' accent, '.' rest),
// repeated every bar; `fromBar`..`toBar` limit where it plays.
void addDrum(Sequence& seq, Instrument instrument, int pitch, const std::string& pattern, float velocity, float pan,
             int fromBar = 0, int toBar = -1, float reverbSend = 0.15f);

struct MelodyStyle
{
    PartStyle part;
    int lowMidi = 67;
    int highMidi = 84;
    std::string form = "AABA"; // one letter per four bars; later letters repeat earlier phrases refitted
    int stepsPerBar = 8;
    std::vector<std::string> rhythms; // 'x' note, '-' hold, '.' rest; chosen per bar
    std::string cadence = "x-------"; // rhythm of each phrase's last bar
};

void addMelody(Sequence& seq, const Scale& scale, const std::vector<int>& progression, Random& random,
               const MelodyStyle& style);

// Writes fixed notes: `notes` is a list of (beat, beats, scale degree) from `baseDegree`.
struct Line
{
    double beat;
    double beats;
    int degree;
};
void addLine(Sequence& seq, const Scale& scale, const std::vector<Line>& line, const PartStyle& style,
             double beatOffset = 0.0);

} // namespace resgen
