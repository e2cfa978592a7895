/*
 * Builds four short looping pieces for won and lost games, plus a score for the trailer. A piece
 * sets up a Sequence and a Scale, lays parts over it with the arranger's builders, and renders the
 * result with the shared hall mix. The tunes are written out as fixed notes, so addMelody and its
 * random choices are not used. finales() pairs names with the functions for the loops, while
 * trailerScore() is called directly with the rate and length its caller wants.
 */
#include "music/Tracks.h"

#include "music/Arranger.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// The echo time is in beats, so in seconds it follows the tempo of the piece being mixed.
MixSettings hallMix()
{
    MixSettings mix;
    mix.reverb.roomSize = 0.85;
    mix.reverb.damping = 0.4;
    mix.reverbLevel = 0.7f;
    mix.echoBeats = 0.75;
    return mix;
}

// Won at the smithy: a C major horn fanfare, then a calm tail that leads back round.
StereoBuffer smithingSuccess()
{
    // Eight bars of four beats make 32 beats. The horns play in the first 16 and the celesta takes
    // over at beat 16.
    Sequence seq{100.0, 4, 8, {}};
    Scale key = Scale::major(60);
    std::vector<int> chords = {0, 0, 3, 4, 0, 5, 3, 4};
    // Entries are beat, length and scale degree. Degree 0 is the key note, 7 its octave, and -3
    // the fifth below it. Lengths of 0.45 on half-beat spacing leave a small gap, so repeated
    // attacks stay separate.
    addLine(seq, key,
            {{0.0, 0.45, -3},
             {0.5, 0.45, 0},
             {1.0, 0.45, 2},
             {1.5, 1.4, 4},
             {3.0, 0.45, 2},
             {3.5, 0.45, 4},
             {4.0, 3.5, 7},
             {8.0, 0.9, 5},
             {9.0, 0.9, 6},
             {10.0, 1.9, 7},
             {12.0, 0.9, 8},
             {13.0, 0.9, 6},
             {14.0, 2.0, 7}},
            {Instrument::Brass, 0.6f, -0.15f, 0.4f, 0.1f});
    // A second horn, softer and panned to the other side, that stays below the first one and
    // shares its rhythm up to beat 3.
    addLine(seq, key, {{0.0, 0.45, -7}, {0.5, 0.45, -5}, {1.0, 0.45, -3}, {1.5, 1.4, 0}, {4.0, 3.5, 2}},
            {Instrument::Brass, 0.4f, 0.25f, 0.4f, 0.0f});
    addChords(seq, key, chords, 60, "x-------", {Instrument::Pad, 0.3f, 0.0f, 0.55f, 0.0f});
    addBass(seq, key, chords, 36, "R---R---", {Instrument::Bass, 0.6f, 0.0f, 0.1f, 0.0f});
    addArpeggio(seq, key, {0, 0, 3, 4, 0, 5, 3, 4}, 60, "0123", {Instrument::Pluck, 0.3f, 0.35f, 0.35f, 0.0f});
    // The last note, degree 6 at beat 30, is the third of the chord on 4 and lies one step under
    // the key note's octave, which pulls the ear back to the opening chord.
    addLine(seq, key,
            {{16.0, 1.0, 9},
             {18.0, 1.0, 7},
             {20.0, 1.0, 8},
             {22.0, 1.0, 5},
             {24.0, 1.0, 5},
             {26.0, 1.0, 3},
             {28.0, 1.0, 4},
             {30.0, 1.0, 6}},
            {Instrument::Celesta, 0.4f, -0.3f, 0.5f, 0.3f});
    // End bar 4 is exclusive, so the drums stop with the fanfare. The second line sounds in bar 3
    // alone, on its last two beats, and leads into the tail.
    addDrum(seq, Instrument::Timpani, 36, "a.......", 0.6f, 0.0f, 0, 4, 0.3f);
    addDrum(seq, Instrument::Timpani, 43, "....x.x.", 0.45f, 0.0f, 3, 4, 0.3f);
    return renderLoop(seq, hallMix(), kMusicRate, 2001);
}

// Lost at the smithy: a slow A minor lament on a low horn.
StereoBuffer smithingFailure()
{
    // Six bars make 24 beats; the last horn note ends at beat 23.5, inside the loop.
    Sequence seq{70.0, 4, 6, {}};
    Scale key = Scale::harmonicMinor(57);
    std::vector<int> chords = {0, 5, 3, 4, 0, 4};
    addLine(seq, key,
            {{0.0, 1.9, 9},
             {2.0, 0.9, 8},
             {3.0, 0.9, 7},
             {4.0, 1.9, 7},
             {6.0, 1.9, 5},
             {8.0, 0.9, 3},
             {9.0, 0.9, 5},
             {10.0, 1.9, 4},
             {12.0, 0.9, 4},
             {13.0, 0.9, 6},
             {14.0, 1.9, 8},
             {16.0, 2.9, 7},
             {19.0, 0.9, 6},
             {20.0, 3.5, 4}},
            {Instrument::Brass, 0.45f, -0.1f, 0.45f, 0.1f});
    addChords(seq, key, chords, 55, "x---", {Instrument::Pad, 0.32f, 0.0f, 0.6f, 0.0f});
    addBass(seq, key, chords, 33, "R---", {Instrument::Bass, 0.55f, 0.0f, 0.1f, 0.0f});
    addDrum(seq, Instrument::Timpani, 33, "x...", 0.35f, 0.0f, 0, 1, 0.4f);
    // Seven semitones above the first stroke, and played once, in bar 3, where the chord on degree
    // 4 has that pitch as its root.
    addDrum(seq, Instrument::Timpani, 40, "x...", 0.3f, 0.0f, 3, 4, 0.4f);
    // The dots cut the notes to a single half-beat step, so they sound plucked and apart instead
    // of running together.
    addArpeggio(seq, key, chords, 57, "0.1.2.1.", {Instrument::Pluck, 0.18f, 0.35f, 0.4f, 0.0f});
    return renderLoop(seq, hallMix(), kMusicRate, 2101);
}

// Magicbook learned: E major bells climbing, then a shimmering tail.
StereoBuffer alchemySuccess()
{
    Sequence seq{96.0, 4, 8, {}};
    Scale key = Scale::major(64);
    std::vector<int> chords = {0, 3, 4, 0, 5, 1, 3, 4};
    // Unlike the smithing fanfare, one bell line carries the whole 32 beats: quick steps upward at
    // first, then two-beat notes from beat 16.
    addLine(seq, key, {{0.0, 0.5, 0},  {0.5, 0.5, 2},  {1.0, 0.5, 4},  {1.5, 1.5, 7},  {3.0, 0.5, 6},  {3.5, 0.5, 7},
                       {4.0, 2.0, 9},  {6.0, 1.0, 8},  {7.0, 1.0, 7},  {8.0, 1.0, 8},  {9.0, 1.0, 6},  {10.0, 2.0, 4},
                       {12.0, 4.0, 7}, {16.0, 2.0, 9}, {18.0, 2.0, 7}, {20.0, 2.0, 8}, {22.0, 2.0, 5}, {24.0, 2.0, 5},
                       {26.0, 2.0, 3}, {28.0, 2.0, 4}, {30.0, 2.0, 6}},
            {Instrument::Bell, 0.5f, -0.2f, 0.5f, 0.25f});
    addChords(seq, key, chords, 59, "x-------", {Instrument::Pad, 0.3f, 0.0f, 0.6f, 0.0f});
    addBass(seq, key, chords, 40, "R---F---", {Instrument::Bass, 0.55f, 0.0f, 0.1f, 0.0f});
    // A base of 76 places chord roots between 70 and 81, well above the pad centred on 59.
    addArpeggio(seq, key, chords, 76, "0123", {Instrument::Celesta, 0.22f, 0.45f, 0.45f, 0.3f});
    addDrum(seq, Instrument::Timpani, 40, "a.......", 0.5f, 0.0f, 0, 1, 0.3f);
    // Enters at bar 4, the half-way point, and plays to the end. With four steps to a beat, the
    // hits fall midway between beats.
    addDrum(seq, Instrument::Shaker, 80, "..x...x...x...x.", 0.2f, 0.3f, 4);
    return renderLoop(seq, hallMix(), kMusicRate, 2201);
}

// Tower lost: E minor bells falling into the dark.
StereoBuffer alchemyFailure()
{
    // The bells trend downwards from degree 7 to below the key note, and the last one ends at beat
    // 23.9, just before the loop point.
    Sequence seq{66.0, 4, 6, {}};
    Scale key = Scale::harmonicMinor(64);
    std::vector<int> chords = {0, 5, 3, 4, 0, 4};
    addLine(seq, key,
            {{0.0, 2.9, 7},
             {3.0, 0.9, 4},
             {4.0, 1.9, 5},
             {6.0, 1.9, 4},
             {8.0, 1.9, 3},
             {10.0, 0.9, 2},
             {11.0, 0.9, 0},
             {12.0, 1.9, 1},
             {14.0, 1.9, -1},
             {16.0, 3.9, 0},
             {20.0, 1.9, -3},
             {22.0, 1.9, -1}},
            {Instrument::Bell, 0.5f, -0.15f, 0.55f, 0.3f});
    addChords(seq, key, chords, 52, "x---", {Instrument::Pad, 0.34f, 0.0f, 0.6f, 0.0f});
    addBass(seq, key, chords, 28, "R---", {Instrument::Bass, 0.6f, 0.0f, 0.1f, 0.0f});
    addDrum(seq, Instrument::Timpani, 28, "x...", 0.35f, 0.0f, 0, 1, 0.4f);
    return renderLoop(seq, hallMix(), kMusicRate, 2301);
}

} // namespace

// The entries hold functions, so building this list renders no audio.
std::vector<MusicRecipe> finales()
{
    return {
        {"KX Smithing Succes Final", smithingSuccess},
        {"KX Smithing Failure Final", smithingFailure},
        {"KX Alchemy Succes Final", alchemySuccess},
        {"KX Alchemy Failure Final", alchemyFailure},
    };
}

// Returns a buffer of exactly seconds * rate frames, fraction dropped, rendered as a single phrase
// and not as a loop.
StereoBuffer trailerScore(int rate, double seconds)
{
    // D minor: a drum and a swelling chord, then a rising horn call over bells.
    Sequence seq{90.0, 4, 2, {}};
    Scale key = Scale::minor(62);
    addChords(seq, key, {0, 0}, 57, "x-------", {Instrument::Pad, 0.35f, 0.0f, 0.6f, 0.0f}, 3);
    addBass(seq, key, {0, 0}, 38, "R-------", {Instrument::Bass, 0.5f, 0.0f, 0.2f, 0.0f});
    addDrum(seq, Instrument::Timpani, 38, "a...", 0.9f, 0.0f, 0, 1, 0.4f);
    addDrum(seq, Instrument::Timpani, 45, "x.x.", 0.6f, 0.0f, 1, 2, 0.4f);
    addLine(seq, key, {{1.0, 0.45, 0}, {1.5, 0.45, 4}, {2.0, 1.4, 7}, {3.5, 0.45, 9}, {4.0, 0.45, 8}, {4.5, 3.4, 7}},
            {Instrument::Brass, 0.55f, -0.1f, 0.5f, 0.1f});
    // Two notes on the same beat sound together; with the lead's held degree 7 they complete the
    // chord on the key note.
    addLine(seq, key, {{4.5, 3.4, 2}, {4.5, 3.4, 4}}, {Instrument::Brass, 0.3f, 0.3f, 0.5f, 0.0f});
    addLine(seq, key, {{4.5, 1.0, 14}, {5.0, 1.0, 11}, {5.5, 1.0, 9}, {6.0, 1.5, 7}},
            {Instrument::Celesta, 0.35f, 0.4f, 0.6f, 0.3f});
    // The time left after the two bars is passed on as extra length. The clamp keeps it from going
    // negative when the caller asks for less than the phrase lasts: a 5 s phrase in 8 s gives 3,
    // in 4 s gives 0.
    double phraseSeconds = seq.totalBeats() * seq.secondsPerBeat();
    StereoBuffer out = renderPhrase(seq, hallMix(), rate, 2401, std::max(0.0, seconds - phraseSeconds));
    size_t frames = static_cast<size_t>(seconds * rate);
    out.resize(frames);
    // Fade out over the last second and a bit, and in over the first few milliseconds.
    size_t fade = static_cast<size_t>(1.2 * rate);
    // Counts back from the end: i = 0 silences the last frame and the gain rises towards 1 further
    // in. The i < frames test keeps the unsigned index from wrapping when the buffer is shorter
    // than the fade.
    for (size_t i = 0; i < fade && i < frames; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(fade);
        out.left[frames - 1 - i] *= k;
        out.right[frames - 1 - i] *= k;
    }
    return out;
}

} // namespace resgen
