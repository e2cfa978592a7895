/*
 * Renders the sounds of the special powers: pops, effect starts, per-block hits and endings.
 * Layers from the shared generators are mixed at offsets in seconds and trimmed at the end, while
 * two dreameater sounds also run their own sample loops with a moving filter. The helpers crackle
 * and timeSweep leave the final cut to the recipe that calls them, since late clicks or reverb can
 * run past the nominal length.
 */
#include "sfx/SoundEffects.h"

#include "synth/Buffer.h"
#include "synth/Random.h"

#include <cmath>

namespace resgen {

using namespace fx;

namespace {

// Fire crackle: sparse random clicks through a band-pass.
Mono crackle(double seconds, double density, uint64_t seed)
{
    Random random(seed);
    Mono out = silence(seconds);
    // Gaps average 1 / density seconds, so 25 gives about 40 ms, ranging from 8 to 72 ms. Density
    // must be above zero, as a negative one would step t backwards without end. Clicks get quieter
    // with time, and one begun near the end can lengthen the buffer by up to 20 ms.
    for (double t = 0.0; t < seconds; t += random.range(0.2, 1.8) / density) {
        double f = random.range(1500, 5000);
        add(out, sweptNoise(Biquad::Kind::BandPass, f, f * 0.7, 3.0, 0.02, 0.0003, 0.003, random.next()), t,
            static_cast<float>(random.range(0.3, 1.0) * (1.0 - t / seconds)));
    }
    return out;
}

// Sorcerer: fire. Block pop is a burst of flame.
Mono sorcererPop()
{
    Mono out = sweptNoise(Biquad::Kind::LowPass, 5000, 300, 0.9, 0.6, 0.005, 0.15, 101);
    add(out, glide(Wave::Sine, 160, 50, 0.3, 0.002, 0.08), 0.0, 0.8f);
    add(out, crackle(0.5, 25, 102), 0.02, 0.6f);
    endAt(out, 0.6, 0.2);
    return out;
}

Mono sorcererStart()
{
    Mono out = whoosh(300, 3500, 1.0, 111);
    add(out, crackle(1.1, 20, 112), 0.1, 0.4f);
    // A bright minor chord rising out of the flame.
    const double chord[] = {69, 72, 76, 81};
    // Notes enter 60 ms apart from 0.35 to 0.53 s, around the peak of the whoosh near 0.42 s.
    for (int i = 0; i < 4; ++i)
        add(out, note(Instrument::Brass, chord[i], 0.5, 0.35f, 113 + static_cast<uint64_t>(i)), 0.35 + 0.06 * i);
    out = withRoom(out, 0.75, 0.35f, 0.6);
    endAt(out, 1.6, 0.5);
    return out;
}

// The tone drops an octave onto pitch; the three callers pass 440, 523 and 659 Hz, close to A, C
// and E, the same minor chord sorcererStart plays.
Mono sorcererBlock(double pitch, uint64_t seed)
{
    Mono out = sweptNoise(Biquad::Kind::BandPass, 2500, 600, 1.2, 0.25, 0.002, 0.05, seed);
    add(out, glide(Wave::Triangle, pitch * 2.0, pitch, 0.12, 0.001, 0.03), 0.0, 0.7f);
    add(out, crackle(0.2, 40, seed + 1), 0.01, 0.5f);
    endAt(out, 0.3, 0.1);
    return out;
}
Mono sorcererBlock1() { return sorcererBlock(440, 121); }
Mono sorcererBlock2() { return sorcererBlock(523, 122); }
Mono sorcererBlock3() { return sorcererBlock(659, 123); }

// Strategist: heavy hammer and a ring of charged marks.
Mono strategistPop()
{
    Mono out = note(Instrument::Anvil, 64, 0.1, 0.9f, 131);
    add(out, glide(Wave::Sine, 180, 60, 0.25, 0.001, 0.06), 0.0, 0.8f);
    add(out, sweptNoise(Biquad::Kind::BandPass, 3000, 1500, 1.0, 0.06, 0.0003, 0.01, 132), 0.0, 0.8f);
    out = withRoom(out, 0.5, 0.2f, 0.3);
    endAt(out, 0.8, 0.35);
    return out;
}

// All four layers start at time zero so they strike as one hit; the sine sliding from 110 to 32 Hz
// carries the weight and the noise gives the edge.
Mono strategistImpact()
{
    Mono out = glide(Wave::Sine, 110, 32, 0.9, 0.002, 0.3);
    add(out, sweptNoise(Biquad::Kind::LowPass, 3000, 150, 0.8, 0.8, 0.001, 0.12, 141), 0.0, 1.0f);
    add(out, note(Instrument::Anvil, 57, 0.1, 0.6f, 142), 0.0);
    add(out, note(Instrument::Timpani, 38, 0.5, 0.8f, 143), 0.0);
    out = withRoom(out, 0.8, 0.35f, 0.8);
    endAt(out, 1.4, 0.5);
    return out;
}

Mono strategistMarking()
{
    Mono out = note(Instrument::Celesta, 88, 0.05, 0.7f, 151);
    add(out, glide(Wave::Square, 1760, 2637, 0.06, 0.001, 0.02), 0.0, 0.15f);
    out = withRoom(out, 0.3, 0.2f, 0.15);
    endAt(out, 0.35, 0.15);
    return out;
}

// Illusionist: shimmer and water ripple.
Mono illusionistPop()
{
    Mono out = silence(0.6);
    const double notes[] = {84, 88, 91, 95, 96};
    // With starts 25 ms apart, all five notes have begun within 0.1 s and are heard as a shimmer,
    // not a tune.
    for (int i = 0; i < 5; ++i)
        add(out, note(Instrument::Celesta, notes[i], 0.05, 0.4f, 161 + static_cast<uint64_t>(i)), 0.025 * i);
    add(out, sweptNoise(Biquad::Kind::HighPass, 6000, 9000, 0.7, 0.4, 0.05, 0.1, 166), 0.0, 0.3f);
    add(out, bubble(350, 0.2), 0.0, 0.6f);
    out = withRoom(out, 0.6, 0.35f, 0.4);
    endAt(out, 0.9, 0.4);
    return out;
}

Mono illusionistSettle()
{
    Mono out = silence(0.7);
    const double pitches[] = {520, 440, 392, 330};
    for (int i = 0; i < 4; ++i)
        add(out, bubble(pitches[i], 0.18), 0.07 * i, 0.8f - 0.15f * static_cast<float>(i));
    add(out, sweptNoise(Biquad::Kind::BandPass, 1200, 500, 2.0, 0.4, 0.01, 0.1, 171), 0.0, 0.3f);
    out = withRoom(out, 0.55, 0.3f, 0.3);
    endAt(out, 0.8, 0.3);
    return out;
}

// Dreameater: dark, hollow, a beam of energy.
Mono dreameaterPop()
{
    Mono out = glide(Wave::Saw, 220, 70, 0.45, 0.005, 0.14);
    // The copy only provides a buffer of the right size; every sample is overwritten below by the
    // filtered saw.
    Mono vowel = out;
    Biquad formant(Biquad::Kind::BandPass, kRate);
    for (size_t i = 0; i < vowel.size(); ++i) {
        // The band-pass centre falls from 900 towards 400 Hz with a time constant of 0.12 s, heard
        // as a vowel closing.
        if (i % 32 == 0)
            formant.set(400.0 + 500.0 * std::exp(-static_cast<double>(i) / kRate / 0.12), 4.0);
        vowel[i] = formant.process(out[i]);
    }
    // The low sine joins after the filter, which would otherwise weaken it.
    add(vowel, glide(Wave::Sine, 90, 40, 0.4, 0.002, 0.12), 0.0, 0.8f);
    vowel = withRoom(vowel, 0.7, 0.3f, 0.4);
    endAt(vowel, 0.8, 0.3);
    return vowel;
}

Mono dreameaterBeam()
{
    const double seconds = 1.1;
    Mono out = silence(seconds);
    Oscillator a(Wave::Saw, kRate), b(Wave::Saw, kRate);
    Biquad filter(Biquad::Kind::LowPass, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double wobble = std::sin(6.283185307 * 7.0 * t);
        // The cutoff swings 7 times a second. At the start it can span 1000 to 3500 Hz, and the
        // upper limit sinks to 1000 Hz by the end, so the wobble dies out.
        if (i % 16 == 0)
            filter.set(600.0 + 2500.0 * (0.5 + 0.5 * wobble) * (1.0 - t / seconds) + 400.0, 6.0);
        double f = 110.0 * (1.0 + 0.5 * t);
        // The ratio 1.503 is just above a pure fifth, so shared overtones drift against each other
        // and the beam slowly beats.
        double s = a.next(f) + b.next(f * 1.503);
        // The 50 ms rise avoids a click; t stays below seconds, which keeps the base of the power
        // positive.
        double env = std::min(1.0, t / 0.05) * std::pow(1.0 - t / seconds, 1.5);
        out[i] = static_cast<float>(filter.process(static_cast<float>(s * 0.5)) * env);
    }
    add(out, whoosh(1500, 300, 0.9, 181), 0.0, 0.5f);
    out = withRoom(out, 0.6, 0.25f, 0.4);
    endAt(out, 1.4, 0.3);
    return out;
}

// Alchemist: potions, bubbling, dissolving.
Mono alchemistPop()
{
    Mono out = silence(0.5);
    const double glug[] = {260, 330, 300, 420};
    for (int i = 0; i < 4; ++i)
        add(out, bubble(glug[i], 0.14), 0.06 * i, 0.9f);
    add(out, note(Instrument::Celesta, 83, 0.05, 0.3f, 191), 0.22);
    out = withRoom(out, 0.45, 0.25f, 0.25);
    endAt(out, 0.6, 0.25);
    return out;
}

Mono alchemistEffect()
{
    Random random(201);
    const double seconds = 1.3;
    Mono out = sweptNoise(Biquad::Kind::HighPass, 3000, 7000, 0.7, seconds, 0.15, 0.5, 202);
    scale(out, 0.35f);
    for (int i = 0; i < 26; ++i) {
        // Leaving 0.2 s free means the longest bubble, 0.12 s, still ends within the fizz.
        double t = random.range(0.0, seconds - 0.2);
        add(out, bubble(random.range(400, 1400), random.range(0.05, 0.12)), t,
            static_cast<float>(random.range(0.2, 0.5)));
    }
    out = withRoom(out, 0.5, 0.25f, 0.3);
    endAt(out, 1.5, 0.4);
    return out;
}

// Timestopper: clockwork, time slowing and speeding back.
Mono timestopperPop()
{
    Mono out = note(Instrument::Marimba, 84, 0.05, 0.7f, 211);
    add(out, note(Instrument::Marimba, 79, 0.05, 0.6f, 212), 0.12);
    add(out, note(Instrument::Bell, 91, 0.1, 0.35f, 213), 0.24);
    out = withRoom(out, 0.5, 0.3f, 0.3);
    endAt(out, 0.9, 0.4);
    return out;
}

Mono timeSweep(double from, double to, double seconds, uint64_t seed)
{
    Mono out = glide(Wave::Triangle, from, to, seconds, 0.02, seconds * 0.6);
    Mono octave = glide(Wave::Sine, from * 2.0, to * 2.0, seconds, 0.02, seconds * 0.5);
    add(out, octave, 0.0, 0.5f);
    // Ticks that slow down (or speed up) with the sweep.
    double t = 0.0;
    int i = 0;
    while (t < seconds * 0.9) {
        add(out, note(Instrument::Marimba, 96, 0.02, 0.35f, seed + static_cast<uint64_t>(i)), t);
        double k = t / seconds;
        // A falling sweep widens the gap from 0.05 s; otherwise it narrows from 0.3 s.
        // timestopperEnd, 0.8 s long, ticks at about 0, 0.30, 0.51 and 0.65 s. Within the loop k
        // stays under 0.9, so the gap is never below 0.05 s and the loop ends.
        t += from > to ? 0.05 + 0.25 * k : 0.3 - 0.25 * k;
        ++i;
    }
    out = withRoom(out, 0.85, 0.45f, 0.8);
    return out;
}

// Falls two octaves, 880 to 220 Hz; timestopperEnd climbs back over the same range in less time.
Mono timestopperStart()
{
    Mono out = timeSweep(880, 220, 1.2, 221);
    endAt(out, 1.8, 0.6);
    return out;
}

Mono timestopperEnd()
{
    Mono out = timeSweep(220, 880, 0.8, 231);
    endAt(out, 1.3, 0.4);
    return out;
}

} // namespace

// Bundle names do not always echo the function: wild_block_hammer_X3 is made by illusionistPop.
// Loudness is lowest for the marking blip, at 0.7.
std::vector<EffectRecipe> powerSounds()
{
    return {
        {"wild_block_coal", sorcererPop, 1.0f},
        {"sorcerer_effect_start", sorcererStart, 1.0f},
        {"sorcerer_effect_block_1", sorcererBlock1, 0.85f},
        {"sorcerer_effect_block_2", sorcererBlock2, 0.85f},
        {"sorcerer_effect_block_3", sorcererBlock3, 0.85f},
        {"wild_block_hammer_X2", strategistPop, 1.0f},
        {"strategist_effect_impact", strategistImpact, 1.0f},
        {"strategist_effect_marking", strategistMarking, 0.7f},
        {"wild_block_hammer_X3", illusionistPop, 1.0f},
        {"illustionists_blocks_settle", illusionistSettle, 0.85f},
        {"wild_block_skull", dreameaterPop, 1.0f},
        {"dreameater_energy_beam_out", dreameaterBeam, 1.0f},
        {"wild_block_potion", alchemistPop, 1.0f},
        {"alchemist_effect", alchemistEffect, 0.9f},
        {"wild_block_clock", timestopperPop, 1.0f},
        {"timestopper_effect", timestopperStart, 1.0f},
        {"timestopper_effect_end", timestopperEnd, 1.0f},
    };
}

} // namespace resgen
