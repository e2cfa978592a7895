#include "sfx/SoundEffects.h"

namespace resgen {

using namespace fx;

namespace {

// A landing: low thud of the block plus a material-specific ring.
Mono landing(double thud, Instrument ring, double ringMidi, float ringLevel, uint64_t seed)
{
    Mono out = glide(Wave::Sine, thud * 1.8, thud, 0.22, 0.001, 0.05);
    add(out, sweptNoise(Biquad::Kind::LowPass, 1800, 400, 0.7, 0.1, 0.0005, 0.015, seed), 0.0, 0.6f);
    add(out, note(ring, ringMidi, 0.05, ringLevel, seed + 1), 0.002);
    endAt(out, 0.45, 0.15);
    return out;
}

// Resource pops, one pitch per block kind: a rising bubble over a soft click and a
// short bright ring, all in one pentatonic set so rapid chains sound tuned.
Mono pop(double midi, uint64_t seed)
{
    double f = midiToHz(midi);
    Mono out = bubble(f * 0.5, 0.16);
    add(out, sweptNoise(Biquad::Kind::HighPass, 4000, 2000, 0.7, 0.02, 0.0005, 0.004, seed), 0.0, 0.5f);
    add(out, note(Instrument::Celesta, midi + 12, 0.05, 0.35f, seed), 0.005);
    out = withRoom(out, 0.4, 0.25f, 0.2);
    endAt(out, 0.4, 0.15);
    return out;
}

// Elemental pops: glassy FM chime with a crack of breaking crystal.
Mono crystalPop(double midi, uint64_t seed)
{
    Mono out = note(Instrument::Bell, midi, 0.05, 0.6f, seed);
    add(out, note(Instrument::Celesta, midi + 7, 0.05, 0.4f, seed + 1), 0.01);
    add(out, sweptNoise(Biquad::Kind::BandPass, 6000, 3000, 2.0, 0.08, 0.0005, 0.015, seed + 2), 0.0, 0.8f);
    out = withRoom(out, 0.6, 0.3f, 0.3);
    endAt(out, 0.7, 0.3);
    return out;
}

Mono metalFalling() { return landing(70, Instrument::Anvil, 86, 0.12f, 11); }
Mono wildFalling() { return landing(85, Instrument::Marimba, 62, 0.5f, 12); }
Mono elementalFalling()
{
    Mono out = landing(65, Instrument::Celesta, 88, 0.25f, 13);
    add(out, sweptNoise(Biquad::Kind::HighPass, 9000, 6000, 0.7, 0.25, 0.01, 0.06, 14), 0.01, 0.2f);
    return out;
}

Mono pop1() { return pop(72, 21); } // C
Mono pop2() { return pop(74, 22); } // D
Mono pop3() { return pop(76, 23); } // E
Mono pop4() { return pop(79, 24); } // G
Mono pop5() { return pop(81, 25); } // A

Mono elementalPop1() { return crystalPop(76, 31); }
Mono elementalPop2() { return crystalPop(79, 32); }
Mono elementalPop3() { return crystalPop(83, 33); }

// Gravity turning: stone grinding with a rising pitch under it.
Mono blocksRotating()
{
    Mono out = sweptNoise(Biquad::Kind::BandPass, 300, 900, 1.5, 0.6, 0.12, 0.25, 41);
    Mono grind = sweptNoise(Biquad::Kind::LowPass, 200, 500, 2.0, 0.6, 0.1, 0.3, 42);
    add(out, grind, 0.0, 0.9f);
    add(out, glide(Wave::Triangle, 90, 140, 0.5, 0.08, 0.25), 0.0, 0.3f);
    add(out, whoosh(600, 2400, 0.5, 43), 0.05, 0.5f);
    endAt(out, 0.6, 0.2);
    return out;
}

} // namespace

std::vector<EffectRecipe> blockSounds()
{
    return {
        {"metal_block_falling", metalFalling, 0.8f},
        {"drop_wild_block", wildFalling, 0.8f},
        {"elemental_block_falling", elementalFalling, 0.8f},
        {"standard block pop_1", pop1, 0.9f},
        {"standard block pop_2", pop2, 0.9f},
        {"standard block pop_3", pop3, 0.9f},
        {"standard block pop_4", pop4, 0.9f},
        {"standard block pop_5", pop5, 0.9f},
        {"elemental_block_pop_1", elementalPop1, 0.9f},
        {"elemental_block_pop_2", elementalPop2, 0.9f},
        {"elemental_block_pop_3", elementalPop3, 0.9f},
        {"blocks_rotating", blocksRotating, 0.8f},
    };
}

} // namespace resgen
