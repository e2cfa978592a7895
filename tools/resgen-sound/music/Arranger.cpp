/*
 * Turns chord progressions, step patterns and fixed note lists into timed notes appended to a
 * Sequence. The pattern-based builders divide a bar's beats by its number of steps, and those
 * other than addDrum read their patterns through onsets(), which pairs a start with a held length.
 * Pitches are worked out as scale degrees, seven to the octave, and become MIDI numbers through
 * Scale; makeNote() then stamps on the part's sound settings. Builders only append and do not read
 * notes already there, so parts can be added in any order. Progressions wrap by bar number and
 * must not be empty.
 */
#include "music/Arranger.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace resgen {

namespace {

// Both values count pattern steps, not beats; a builder multiplies them by its stepBeats.
struct Step
{
    int start;
    int length;
};

// Onsets of a pattern with their held lengths in steps.
std::vector<Step> onsets(const std::string& pattern, char isOnset(char))
{
    // "x--x--x-" gives {0,3}, {3,3} and {6,2}. A hold stops at the end of the pattern, so no note
    // is tied into the next bar, and a '-' straight after a rest starts nothing.
    std::vector<Step> result;
    int n = static_cast<int>(pattern.size());
    for (int i = 0; i < n; ++i) {
        if (!isOnset(pattern[static_cast<size_t>(i)]))
            continue;
        int length = 1;
        while (i + length < n && pattern[static_cast<size_t>(i + length)] == '-')
            ++length;
        result.push_back({i, length});
    }
    return result;
}

char notRestOrHold(char c) { return c != '.' && c != '-'; }

// Seven degrees make an octave, so index 4 is the third one octave up: rootDegree + 2 + 7.
int chordTone(const Scale& scale, int rootDegree, int index)
{
    // Index 0,1,2 = root, third, fifth; 3.. the same an octave up.
    int octave = index / 3;
    return scale.note(rootDegree + 2 * (index % 3) + 7 * octave);
}

// Shifts by whole octaves into baseMidi - 6 to baseMidi + 5. That window holds twelve semitones,
// so exactly one octave of a pitch fits: with baseMidi 38, a note of 62 drops to 50 and then 38.
int rootNear(const Scale& scale, int degree, int baseMidi)
{
    int note = scale.note(degree);
    while (note < baseMidi - 6)
        note += 12;
    while (note > baseMidi + 5)
        note -= 12;
    return note;
}

Note makeNote(double beat, double beats, int midi, const PartStyle& style, float velocityScale = 1.0f)
{
    Note n;
    n.beat = beat;
    n.beats = beats;
    n.midi = midi;
    n.velocity = style.velocity * velocityScale;
    n.instrument = style.instrument;
    n.pan = style.pan;
    n.reverbSend = style.reverbSend;
    n.echoSend = style.echoSend;
    return n;
}

// The second +7 and %7 are needed because C++ keeps the sign of a remainder: degree -3 over root 0
// becomes 4, the fifth, instead of -3.
bool isChordDegree(int degree, int chordRoot)
{
    int d = ((degree - chordRoot) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Looks up to three degrees either way for a chord tone inside low..high. The strict comparison
// gives a tie to the lower degree: over root 0, degree 1 goes to 0, not 2. If nothing fits, the
// degree comes back unchanged.
int nearestChordDegree(int degree, int chordRoot, int low, int high, const Scale& scale)
{
    int best = degree;
    int bestDistance = 100;
    for (int d = degree - 3; d <= degree + 3; ++d) {
        if (!isChordDegree(d, chordRoot))
            continue;
        int midi = scale.note(d);
        if (midi < low || midi > high)
            continue;
        int distance = std::abs(d - degree);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = d;
        }
    }
    return best;
}

// The chord tone a melody moves to on a strong beat: near a step or two in its
// direction, never the same pitch again and never a tritone away; a phrase's last note
// rests on the chord's root or third.
int strongBeatDegree(int degree, int direction, int chordRoot, bool closing, int low, int high, const Scale& scale)
{
    int best = degree;
    int bestScore = 1000;
    // From degree 0 moving up the target is 2; over chord root 3 the nearest tone to it is 3,
    // which wins if it is in range and not a tritone away. When no candidate passes, best is still
    // the old degree.
    int target = degree + 2 * direction;
    for (int d = degree - 4; d <= degree + 4; ++d) {
        int relative = ((d - chordRoot) % 7 + 7) % 7;
        bool allowed = closing ? (relative == 0 || relative == 2) : isChordDegree(d, chordRoot);
        int midi = scale.note(d);
        if (!allowed || d == degree || midi < low || midi > high || std::abs(midi - scale.note(degree)) == 6)
            continue;
        int score = std::abs(d - target);
        if (score < bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

// bar counts from the start of the piece. The pitch is kept as a degree, not a MIDI number, so
// that a repeated phrase can be moved onto other chords.
struct MelodyNote
{
    int bar;
    Step step;
    int degree;
};

} // namespace

void addChords(Sequence& seq, const Scale& scale, const std::vector<int>& progression, int centerMidi,
               const std::string& rhythm, const PartStyle& style, int chordSize)
{
    // Eight characters in a four-beat bar make steps of half a beat.
    double stepBeats = static_cast<double>(seq.beatsPerBar) / static_cast<double>(rhythm.size());
    std::vector<int> previous;
    for (int bar = 0; bar < seq.bars; ++bar) {
        int root = progression[static_cast<size_t>(bar) % progression.size()];
        // Pick the inversion whose notes sit closest to the centre.
        std::vector<int> best;
        int bestScore = 1 << 30;
        for (int inversion = -3; inversion <= 3; ++inversion) {
            std::vector<int> notes;
            for (int i = 0; i < chordSize; ++i) {
                // idx counts through the stacked chord and may be negative, hence the wrapped tone
                // number and the octave rounded downwards. For a triad, inversion -1 gives idx -1,
                // 0, 1: the fifth an octave down, then root and third.
                int idx = i + inversion;
                int degree = root + 2 * (((idx % chordSize) + chordSize) % chordSize);
                int octave = idx >= 0 ? idx / chordSize : -((-idx + chordSize - 1) / chordSize);
                notes.push_back(scale.note(degree) + 12 * octave);
            }
            int score = 0;
            for (int n : notes)
                score += std::abs(n - centerMidi);
            // Adds how far the voices move from the last bar's chord, so smooth changes compete
            // with closeness to the centre. The first bar has no predecessor and is judged on the
            // centre alone.
            if (!previous.empty())
                for (size_t i = 0; i < notes.size() && i < previous.size(); ++i)
                    score += std::abs(notes[i] - previous[i]);
            if (score < bestScore) {
                bestScore = score;
                best = notes;
            }
        }
        previous = best;
        for (const Step& s : onsets(rhythm, notRestOrHold))
            for (int midi : best)
                seq.notes.push_back(makeNote(bar * seq.beatsPerBar + s.start * stepBeats, s.length * stepBeats * 0.95,
                                             midi, style, 1.0f / static_cast<float>(chordSize) * 1.6f));
    }
}

void addBass(Sequence& seq, const Scale& scale, const std::vector<int>& progression, int baseMidi,
             const std::string& rhythm, const PartStyle& style)
{
    double stepBeats = static_cast<double>(seq.beatsPerBar) / static_cast<double>(rhythm.size());
    for (int bar = 0; bar < seq.bars; ++bar) {
        int root = progression[static_cast<size_t>(bar) % progression.size()];
        // Wraps as well, so when the progression ends with the sequence, the last bar's approach
        // note aims at the first chord and the loop joins up.
        int next = progression[static_cast<size_t>(bar + 1) % progression.size()];
        int rootMidi = rootNear(scale, root, baseMidi);
        for (const Step& s : onsets(rhythm, notRestOrHold)) {
            char c = rhythm[static_cast<size_t>(s.start)];
            int midi = rootMidi;
            // The interval is measured within the scale from the chord's own root and added to the
            // shifted one, so it follows the key and stays above rootMidi.
            if (c == 'F')
                midi = rootMidi + (scale.note(root + 4) - scale.note(root));
            else if (c == 'T')
                midi = rootMidi + (scale.note(root + 2) - scale.note(root));
            else if (c == 'O')
                midi = rootMidi + 12;
            else if (c == 'A') {
                // Aims at the next root as it will be played, after its octave shift. If the
                // degree below lies more than three semitones off, the degree above is used.
                int target = rootNear(scale, next, baseMidi);
                midi = scale.note(scale.degreeNear(target) - 1);
                if (std::abs(midi - target) > 3)
                    midi = scale.note(scale.degreeNear(target) + 1);
            }
            float accent = s.start == 0 ? 1.0f : 0.85f;
            seq.notes.push_back(
                makeNote(bar * seq.beatsPerBar + s.start * stepBeats, s.length * stepBeats * 0.9, midi, style, accent));
        }
    }
}

void addArpeggio(Sequence& seq, const Scale& scale, const std::vector<int>& progression, int baseMidi,
                 const std::string& pattern, const PartStyle& style)
{
    double stepBeats = static_cast<double>(seq.beatsPerBar) / static_cast<double>(pattern.size());
    for (int bar = 0; bar < seq.bars; ++bar) {
        int root = progression[static_cast<size_t>(bar) % progression.size()];
        // A whole number of octaves, added to the chord tones alike so that their spacing survives
        // the move.
        int shift = rootNear(scale, root, baseMidi) - scale.note(root);
        for (const Step& s : onsets(pattern, notRestOrHold)) {
            // Onset characters must be digits here: '4' becomes index 4, the third an octave up.
            int index = pattern[static_cast<size_t>(s.start)] - '0';
            int midi = chordTone(scale, root, index) + shift;
            float accent = (s.start % 4 == 0) ? 1.0f : 0.8f;
            seq.notes.push_back(
                makeNote(bar * seq.beatsPerBar + s.start * stepBeats, s.length * stepBeats, midi, style, accent));
        }
    }
}

void addDrum(Sequence& seq, Instrument instrument, int pitch, const std::string& pattern, float velocity, float pan,
             int fromBar, int toBar, float reverbSend)
{
    double stepBeats = static_cast<double>(seq.beatsPerBar) / static_cast<double>(pattern.size());
    // toBar is exclusive, so 0 and 4 play bars 0 to 3; a negative value runs to the end of the
    // sequence.
    if (toBar < 0)
        toBar = seq.bars;
    PartStyle style{instrument, velocity, pan, reverbSend, 0.0f};
    for (int bar = fromBar; bar < toBar; ++bar)
        for (size_t i = 0; i < pattern.size(); ++i) {
            // '-' counts as silence here, as hits last one step and are not held.
            if (pattern[i] != 'x' && pattern[i] != 'a')
                continue;
            float accent = pattern[i] == 'a' ? 1.0f : 0.7f;
            seq.notes.push_back(
                makeNote(bar * seq.beatsPerBar + static_cast<double>(i) * stepBeats, stepBeats, pitch, style, accent));
        }
}

// Composes four bars for a new letter and refits the stored phrase when the letter returns. Its
// length comes from style.form, not seq.bars, so "AABA" fills 16 bars. Rhythms must not be empty,
// and their patterns need stepsPerBar characters, since step times are derived from that number.
void addMelody(Sequence& seq, const Scale& scale, const std::vector<int>& progression, Random& random,
               const MelodyStyle& style)
{
    const int phraseBars = 4;
    int low = style.lowMidi, high = style.highMidi;
    int center = scale.degreeNear((low + high) / 2);
    std::map<char, std::vector<MelodyNote>> phrases;
    double stepBeats = static_cast<double>(seq.beatsPerBar) / static_cast<double>(style.stepsPerBar);
    int degree = center;
    for (size_t p = 0; p < style.form.size(); ++p) {
        char letter = style.form[p];
        int firstBar = static_cast<int>(p) * phraseBars;
        std::vector<MelodyNote> notes;
        auto found = phrases.find(letter);
        if (found != phrases.end()) {
            // A repeat: same rhythm and contour, snapped to this phrase's chords.
            for (const MelodyNote& m : found->second) {
                MelodyNote copy = m;
                // Phrases start on multiples of four, so the remainder is the bar within the
                // phrase: bar 6 replayed in the phrase from bar 12 lands on 14.
                int bar = firstBar + (m.bar % phraseBars);
                copy.bar = bar;
                int chordRoot = progression[static_cast<size_t>(bar) % progression.size()];
                // Only notes starting on a half-bar are moved to the chord, steps 0 and 4 out of
                // 8; the passing notes between them keep their degrees.
                if (m.step.start % (style.stepsPerBar / 2) == 0)
                    copy.degree = nearestChordDegree(m.degree, chordRoot, low, high, scale);
                notes.push_back(copy);
            }
        } else {
            std::string r1 = style.rhythms[static_cast<size_t>(random.below(static_cast<int>(style.rhythms.size())))];
            std::string r2 = style.rhythms[static_cast<size_t>(random.below(static_cast<int>(style.rhythms.size())))];
            const std::string barRhythms[phraseBars] = {r1, r2, r1, style.cadence};
            int direction = random.below(2) == 0 ? 1 : -1;
            for (int b = 0; b < phraseBars; ++b) {
                int bar = firstBar + b;
                int chordRoot = progression[static_cast<size_t>(bar) % progression.size()];
                std::vector<Step> barSteps = onsets(barRhythms[b], notRestOrHold);
                for (size_t k = 0; k < barSteps.size(); ++k) {
                    const Step& s = barSteps[k];
                    bool strong = s.start % (style.stepsPerBar / 2) == 0;
                    // The phrase's last onset counts as closing even on a weak step, so it still
                    // settles on the chord.
                    bool closing = b == phraseBars - 1 && k + 1 == barSteps.size();
                    if (strong || closing) {
                        degree = strongBeatDegree(degree, direction, chordRoot, closing, low, high, scale);
                    } else {
                        // Weak steps walk the scale, with a one-in-four chance of skipping a
                        // degree.
                        degree += direction * (random.below(4) == 0 ? 2 : 1);
                    }
                    // Turn round at the edges of the range and drift back to the middle.
                    if (scale.note(degree) > high - 2 || (degree > center + 3 && random.below(3) == 0))
                        direction = -1;
                    if (scale.note(degree) < low + 2 || (degree < center - 3 && random.below(3) == 0))
                        direction = 1;
                    // Needed because weak steps move without a range check and can overshoot.
                    while (scale.note(degree) > high)
                        --degree;
                    while (scale.note(degree) < low)
                        ++degree;
                    notes.push_back({bar, s, degree});
                }
            }
            // Stored once, at the letter's first use, so later repeats are refitted from the
            // original and changes do not pile up.
            phrases[letter] = notes;
        }
        for (const MelodyNote& m : notes) {
            float accent = m.step.start == 0 ? 1.0f : (m.step.start % 2 == 0 ? 0.9f : 0.8f);
            seq.notes.push_back(makeNote(m.bar * seq.beatsPerBar + m.step.start * stepBeats,
                                         m.step.length * stepBeats * 0.92, scale.note(m.degree), style.part, accent));
        }
    }
}

void addLine(Sequence& seq, const Scale& scale, const std::vector<Line>& line, const PartStyle& style,
             double beatOffset)
{
    for (const Line& l : line)
        seq.notes.push_back(makeNote(l.beat + beatOffset, l.beats, scale.note(l.degree), style));
}

} // namespace resgen
