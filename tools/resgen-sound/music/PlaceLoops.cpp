/*
 * Builds five looping background pieces and joins them with the finales into the full music list.
 * The pieces share one plan: 16 bars with one chord per bar, then pad or organ chords, bass,
 * arpeggio, a generated melody and percussion, rendered as a loop. The same chord list goes to the
 * harmonic parts and to addMelody, which keeps them in agreement. Melody forms have four letters
 * of four bars, so they fill the 16 bars exactly; a change to the bar count needs a matching
 * change to form and chords.
 */
#include "music/Tracks.h"

#include "music/Arranger.h"

namespace resgen {

namespace {

// The patterns have eight characters to match the stepsPerBar of 8 used with them, and start with
// an onset so that a bar opens on a strong beat.
const std::vector<std::string> kEighthRhythms = {
    "x--x--x-", "x-x-x---", "x--.x-x-", "x---x-x-", "x-xxx---", "x--xx-x-", "x-x-x-x-", "x---x---",
};

// echoBeats is a fraction of a beat: 0.75 puts the echo three sixteenth-notes behind in a
// four-beat bar.
MixSettings roomMix(double roomSize, float reverbLevel, double echoBeats)
{
    MixSettings mix;
    mix.reverb.roomSize = roomSize;
    mix.reverb.damping = 0.45;
    mix.reverbLevel = reverbLevel;
    mix.echoBeats = echoBeats;
    return mix;
}

// Mine: D dorian, busy and bright, marimba over plucked arpeggios, pick clinks.
StereoBuffer mining()
{
    Sequence seq{104.0, 4, 16, {}};
    Scale key = Scale::dorian(62);
    std::vector<int> chords = {0, 6, 3, 0, 0, 6, 3, 4, 2, 6, 0, 3, 0, 6, 3, 4};
    // Built from a constant and used by addMelody alone, so edits to the other parts do not
    // disturb the tune's random choices.
    Random random(1001);
    addChords(seq, key, chords, 57, "x-------", {Instrument::Pad, 0.28f, 0.0f, 0.5f, 0.0f});
    // The closing 'A' sounds on the last half beat and steps towards the next chord; in bar 15
    // that is the first chord again, which smooths the loop.
    addBass(seq, key, chords, 38, "R--R-F-A", {Instrument::Bass, 0.75f, 0.0f, 0.05f, 0.0f});
    addArpeggio(seq, key, chords, 62, "0123210301232103", {Instrument::Pluck, 0.32f, 0.45f, 0.25f, 0.2f});
    // The cadence has its last onset on step 4, where the melody comes to rest on the chord's root
    // or third.
    MelodyStyle lead{{Instrument::Marimba, 0.6f, -0.3f, 0.3f, 0.25f}, 69, 86, "AABA", 8, kEighthRhythms, "x---x---"};
    addMelody(seq, key, chords, random, lead);
    addDrum(seq, Instrument::Kick, 36, "a.......x.......", 0.8f, 0.0f);
    addDrum(seq, Instrument::Shaker, 80, "x.x.x.x.x.x.x.x.", 0.35f, 0.3f);
    // 0 and -1 only repeat the defaults for the whole piece; they are spelled out to reach the
    // reverb argument behind them.
    addDrum(seq, Instrument::Anvil, 93, "......x.......a.", 0.14f, -0.4f, 0, -1, 0.3f);
    // Stays out for the first four bars, then hits the second and fourth beats, steps 4 and 12 of
    // 16.
    addDrum(seq, Instrument::Snare, 40, "....a.......a...", 0.45f, 0.1f, 4);
    return renderLoop(seq, roomMix(0.6, 0.55f, 0.75), kMusicRate, 1002);
}

// Smithy: A minor, driving, anvil strikes on the back beats.
StereoBuffer smithing()
{
    Sequence seq{116.0, 4, 16, {}};
    Scale key = Scale::minor(57);
    std::vector<int> chords = {0, 5, 2, 6, 0, 5, 2, 6, 3, 0, 5, 6, 3, 0, 6, 4};
    Random random(1101);
    addChords(seq, key, chords, 60, "x---x---", {Instrument::Pad, 0.26f, 0.0f, 0.45f, 0.0f});
    addBass(seq, key, chords, 45, "R.RRR.RA", {Instrument::Bass, 0.8f, 0.0f, 0.05f, 0.0f});
    addArpeggio(seq, key, chords, 57, "0.2.3.2.0.2.3.2.", {Instrument::Pluck, 0.3f, 0.4f, 0.2f, 0.0f});
    // This cadence ends on step 6, normally a weak step, but as the phrase's closing note it is
    // still fitted to the chord.
    MelodyStyle lead{{Instrument::Brass, 0.42f, -0.25f, 0.35f, 0.15f}, 64, 81, "AABA", 8, kEighthRhythms, "x-----x-"};
    addMelody(seq, key, chords, random, lead);
    addDrum(seq, Instrument::Kick, 36, "a.....x.a.......", 0.85f, 0.0f);
    addDrum(seq, Instrument::Anvil, 81, "....a.......a...", 0.22f, -0.35f, 0, -1, 0.35f);
    addDrum(seq, Instrument::Hat, 90, "x.x.x.x.x.x.x.xx", 0.3f, 0.35f);
    // Joins at bar 8, half-way through; the extra hit on step 15 leads into the next bar.
    addDrum(seq, Instrument::Snare, 40, "....x.......x..x", 0.35f, 0.1f, 8);
    return renderLoop(seq, roomMix(0.65, 0.5f, 0.5), kMusicRate, 1102);
}

// Tower of alchemy: E harmonic minor waltz, bells and a glassy pad.
StereoBuffer alchemy()
{
    // Three beats to a bar, so six-character patterns give half-beat steps like the
    // eight-character ones elsewhere.
    Sequence seq{88.0, 3, 16, {}};
    Scale key = Scale::harmonicMinor(64);
    std::vector<int> chords = {0, 0, 5, 5, 3, 3, 4, 4, 0, 0, 5, 5, 3, 1, 4, 4};
    Random random(1201);
    addChords(seq, key, chords, 59, "x-----", {Instrument::Pad, 0.3f, 0.0f, 0.6f, 0.0f});
    addBass(seq, key, chords, 40, "R-----", {Instrument::Bass, 0.65f, 0.0f, 0.1f, 0.0f});
    addArpeggio(seq, key, chords, 64, "012321", {Instrument::Celesta, 0.22f, 0.45f, 0.4f, 0.3f});
    // stepsPerBar must be 6 to match these rhythms; strong steps are then 0 and 3. The second A
    // meets the same chords as the first, while the second B differs only in bar 13, with chord 1
    // where bar 5 had 3.
    MelodyStyle lead{{Instrument::Bell, 0.4f, -0.3f, 0.45f, 0.2f},       67,      84, "ABAB", 6,
                     {"x-x-x-", "x---x-", "x-xxx-", "x---xx", "x-----"}, "x-----"};
    addMelody(seq, key, chords, random, lead);
    addDrum(seq, Instrument::Timpani, 40, "x.....", 0.35f, 0.0f, 0, -1, 0.3f);
    addDrum(seq, Instrument::Shaker, 80, "..x.x.", 0.25f, 0.3f);
    return renderLoop(seq, roomMix(0.85, 0.7f, 1.0), kMusicRate, 1202);
}

// Store: F major, bouncy and cheerful.
StereoBuffer store()
{
    Sequence seq{120.0, 4, 16, {}};
    Scale key = Scale::major(65);
    std::vector<int> chords = {0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 1, 4, 0, 4};
    Random random(1301);
    // Rests on steps 0 and 4 leave the first and third beats to the bass, and the organ answers on
    // the second and fourth.
    addChords(seq, key, chords, 62, "..x-..x-", {Instrument::Organ, 0.22f, 0.2f, 0.25f, 0.0f});
    addBass(seq, key, chords, 41, "R-F-O-F-", {Instrument::Bass, 0.75f, 0.0f, 0.05f, 0.0f});
    addArpeggio(seq, key, chords, 65, "0.1.2.1.3.2.1.2.", {Instrument::Marimba, 0.3f, -0.4f, 0.2f, 0.0f});
    MelodyStyle lead{{Instrument::Flute, 0.4f, 0.2f, 0.35f, 0.2f}, 69, 86, "AABA", 8, kEighthRhythms, "x---x---"};
    addMelody(seq, key, chords, random, lead);
    addDrum(seq, Instrument::Kick, 36, "a.......a.......", 0.75f, 0.0f);
    addDrum(seq, Instrument::Snare, 40, "....x.......x...", 0.35f, 0.1f);
    addDrum(seq, Instrument::Hat, 90, "..x...x...x...x.", 0.3f, 0.4f);
    return renderLoop(seq, roomMix(0.55, 0.45f, 0.75), kMusicRate, 1302);
}

// Map: G major, pastoral, flute over harp and strings.
StereoBuffer townMap()
{
    Sequence seq{96.0, 4, 16, {}};
    Scale key = Scale::major(67);
    std::vector<int> chords = {0, 3, 0, 4, 5, 3, 1, 4, 0, 3, 5, 4, 3, 4, 0, 4};
    Random random(1401);
    addChords(seq, key, chords, 60, "x-------", {Instrument::Pad, 0.3f, 0.0f, 0.55f, 0.0f});
    addBass(seq, key, chords, 43, "R---F---", {Instrument::Bass, 0.6f, 0.0f, 0.1f, 0.0f});
    addArpeggio(seq, key, chords, 55, "01232123", {Instrument::Pluck, 0.35f, 0.4f, 0.35f, 0.0f});
    // ABAC composes three phrases and repeats one. In bar 10 the repeat meets chord 5 where bar 2
    // had chord 0, so a strong note on degree 4 moves to 5, while 0 and 2 already fit and stay.
    MelodyStyle lead{{Instrument::Flute, 0.42f, -0.2f, 0.4f, 0.25f},
                     67,
                     84,
                     "ABAC",
                     8,
                     {"x--x--x-", "x---x---", "x-x-x---", "x-----x-", "x--xx---"},
                     "x-------"};
    addMelody(seq, key, chords, random, lead);
    addDrum(seq, Instrument::Timpani, 43, "a.......", 0.25f, 0.0f, 0, -1, 0.3f);
    addDrum(seq, Instrument::Shaker, 80, "..x...x...x...x.", 0.2f, 0.3f, 4);
    return renderLoop(seq, roomMix(0.8, 0.6f, 0.75), kMusicRate, 1402);
}

} // namespace

std::vector<MusicRecipe> placeLoops()
{
    return {
        {"KX Mining Game Loop", mining}, {"KX Smithing Game Loop", smithing}, {"KX Alchemy Game Loop", alchemy},
        {"KX Store Music Loop", store},  {"KX On Town Map Loop", townMap},
    };
}

// Place loops come first, then the finales, in the order of their own lists. The temporary list
// from finales() lives until the loop ends, so the reference stays valid while entries are copied.
std::vector<MusicRecipe> allMusic()
{
    std::vector<MusicRecipe> all = placeLoops();
    for (MusicRecipe& r : finales())
        all.push_back(r);
    return all;
}

} // namespace resgen
