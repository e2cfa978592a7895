/*
 * Renders the clock, tool, text, zone, tutorial, level-up and coin sounds and joins all effect
 * groups into one list. A recipe layers tones, noise and notes at offsets in seconds, may add a
 * room, then cuts and fades the result. Reverb comes before the cut, so its tail is faded along
 * with the rest. Seeds are fixed numbers, with a separate one for each noise or note layer. The
 * tables hold function pointers, so a sound is rendered only when its make is called.
 */
#include "sfx/SoundEffects.h"

#include "synth/Buffer.h"
#include "synth/Random.h"

#include <cmath>

namespace resgen {

using namespace fx;

namespace {

// Clock: two woodblocks a fifth apart.
Mono woodblock(double frequency, uint64_t seed)
{
    Mono out = glide(Wave::Sine, frequency * 1.05, frequency, 0.12, 0.0005, 0.025);
    // A second partial at about 2.7 times the base is no whole multiple, which gives a wooden
    // knock instead of a clear pitch.
    add(out, glide(Wave::Sine, frequency * 2.7, frequency * 2.6, 0.05, 0.0005, 0.008), 0.0, 0.4f);
    add(out, sweptNoise(Biquad::Kind::BandPass, 3500, 3000, 2.0, 0.02, 0.0003, 0.003, seed), 0.0, 0.4f);
    out = withRoom(out, 0.3, 0.15f, 0.1);
    endAt(out, 0.2, 0.05);
    return out;
}
Mono clockTick() { return woodblock(1400, 301); }
Mono clockTock() { return woodblock(930, 302); }

Mono toolChoose()
{
    Mono out = note(Instrument::Marimba, 76, 0.05, 0.8f, 311);
    add(out, note(Instrument::Celesta, 83, 0.05, 0.5f, 312), 0.07);
    add(out, sweptNoise(Biquad::Kind::HighPass, 5000, 3000, 0.7, 0.03, 0.0005, 0.005, 313), 0.0, 0.4f);
    out = withRoom(out, 0.4, 0.2f, 0.2);
    endAt(out, 0.5, 0.2);
    return out;
}

// Noise and tone both glide upwards here; textFlyOut runs both downwards to mirror it. Both layers
// are shorter than the 0.5 s cut, so the fade sits at the end of the 0.45 s whoosh.
Mono textFlyIn()
{
    Mono out = whoosh(400, 3200, 0.45, 321);
    add(out, glide(Wave::Sine, 300, 700, 0.4, 0.15, 0.15), 0.0, 0.15f);
    endAt(out, 0.5, 0.08);
    return out;
}

Mono textFlyOut()
{
    Mono out = whoosh(3000, 350, 0.4, 331);
    add(out, glide(Wave::Sine, 650, 280, 0.35, 0.05, 0.12), 0.0, 0.15f);
    endAt(out, 0.45, 0.08);
    return out;
}

Mono toolsInHolder()
{
    Mono out = glide(Wave::Sine, 160, 90, 0.2, 0.001, 0.05);
    add(out, note(Instrument::Anvil, 79, 0.05, 0.35f, 341), 0.0);
    // The two clicks come 90 and 110 ms after the thud, like parts settling one after the other.
    add(out, sweptNoise(Biquad::Kind::BandPass, 2500, 2000, 3.0, 0.03, 0.0003, 0.004, 342), 0.09, 0.8f);
    add(out, sweptNoise(Biquad::Kind::BandPass, 4000, 3500, 3.0, 0.03, 0.0003, 0.004, 343), 0.11, 0.6f);
    out = withRoom(out, 0.4, 0.2f, 0.25);
    endAt(out, 0.6, 0.25);
    return out;
}

// Zone arrivals: a little scene each.
Mono birdCall(double base, uint64_t seed)
{
    Random random(seed);
    Mono out;
    double t = 0.0;
    for (int i = 0; i < 3; ++i) {
        double f = base * random.range(0.95, 1.1);
        add(out, glide(Wave::Sine, f, f * 1.35, 0.07, 0.005, 0.03), t, 0.6f);
        // Chirps last 70 ms and start 90 ms apart, so a 20 ms gap separates them.
        t += 0.09;
    }
    return out;
}

Mono throughTheWoods()
{
    Mono out = sweptNoise(Biquad::Kind::BandPass, 1500, 2500, 0.5, 2.2, 0.5, 0.9, 351);
    // Scaling happens before anything is mixed in, so only the wind noise is lowered.
    scale(out, 0.2f);
    add(out, birdCall(2600, 352), 0.3, 0.5f);
    add(out, birdCall(3100, 353), 1.1, 0.4f);
    // A harp arpeggio in G major.
    const double harp[] = {55, 59, 62, 67, 71, 74};
    for (int i = 0; i < 6; ++i)
        add(out, note(Instrument::Pluck, harp[i], 0.4, 0.55f, 354 + static_cast<uint64_t>(i)), 0.1 + 0.11 * i);
    out = withRoom(out, 0.7, 0.35f, 0.6);
    endAt(out, 2.4, 0.6);
    return out;
}

Mono intoTheTown()
{
    // Two tower bells, a low one answered by a higher one, over a murmur.
    Mono out = note(Instrument::Bell, 55, 0.5, 0.8f, 361);
    add(out, note(Instrument::Bell, 62, 0.5, 0.6f, 362), 0.45);
    add(out, note(Instrument::Bell, 59, 0.5, 0.5f, 363), 0.9);
    Mono murmur = sweptNoise(Biquad::Kind::BandPass, 500, 700, 1.5, 2.2, 0.4, 0.8, 364);
    add(out, murmur, 0.0, 0.25f);
    out = withRoom(out, 0.8, 0.4f, 0.6);
    endAt(out, 2.4, 0.7);
    return out;
}

Mono intoTheArena()
{
    // A horn call over drum hits.
    Mono out;
    add(out, note(Instrument::Timpani, 43, 0.3, 0.9f, 371), 0.0);
    add(out, note(Instrument::Timpani, 43, 0.3, 0.7f, 372), 0.25);
    add(out, note(Instrument::Timpani, 38, 0.3, 1.0f, 373), 0.5);
    // These three arrays are read by the same index and must stay equally long. With the 0.05 s
    // added below, the last note starts at 0.65 s and is held until 1.55 s, before the cut at 2.2
    // s.
    const double call[] = {62, 67, 71, 74};
    const double at[] = {0.0, 0.2, 0.4, 0.6};
    const double gate[] = {0.15, 0.15, 0.15, 0.9};
    for (int i = 0; i < 4; ++i)
        add(out, note(Instrument::Brass, call[i], gate[i], 0.55f, 374 + static_cast<uint64_t>(i)), at[i] + 0.05);
    out = withRoom(out, 0.8, 0.35f, 0.6);
    endAt(out, 2.2, 0.6);
    return out;
}

Mono tutorialPopUp()
{
    Mono out = bubble(500, 0.16);
    add(out, note(Instrument::Celesta, 84, 0.05, 0.45f, 381), 0.05);
    add(out, note(Instrument::Celesta, 91, 0.05, 0.35f, 382), 0.11);
    out = withRoom(out, 0.45, 0.25f, 0.25);
    endAt(out, 0.55, 0.25);
    return out;
}

Mono levelUpChime()
{
    Mono out;
    const double arp[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        add(out, note(Instrument::Bell, arp[i], 0.3, 0.5f, 391 + static_cast<uint64_t>(i)), 0.09 * i);
    // Falls on the next step of the arpeggio: 5 times 0.09 s is 0.45 s.
    add(out, note(Instrument::Celesta, 96, 0.3, 0.4f, 396), 0.45);
    const double chord[] = {60, 64, 67};
    for (int i = 0; i < 3; ++i)
        add(out, note(Instrument::Pad, chord[i], 0.8, 0.25f, 397 + static_cast<uint64_t>(i)), 0.4);
    out = withRoom(out, 0.8, 0.4f, 0.8);
    endAt(out, 2.0, 0.6);
    return out;
}

Mono spendResources()
{
    // Coins: bright inharmonic clinks tumbling.
    Random random(401);
    Mono out;
    double t = 0.0;
    for (int i = 0; i < 6; ++i) {
        // Each coin draws its pitch, then the gap to the next, so an extra draw here would change
        // the coins after it. Levels fall from 0.8 to 0.4, and with gaps of at most 90 ms the last
        // coin starts by 0.45 s.
        double f = random.range(2400, 3600);
        Mono coin = glide(Wave::Sine, f, f, 0.25, 0.0005, 0.07);
        add(coin, glide(Wave::Sine, f * 2.41, f * 2.41, 0.12, 0.0005, 0.03), 0.0, 0.4f);
        add(out, coin, t, static_cast<float>(0.8 - 0.08 * i));
        t += random.range(0.04, 0.09);
    }
    add(out, note(Instrument::Celesta, 88, 0.05, 0.3f, 402), 0.02);
    out = withRoom(out, 0.35, 0.2f, 0.2);
    endAt(out, 0.8, 0.3);
    return out;
}

} // namespace

std::vector<EffectRecipe> gameSounds()
{
    return {
        {"clocktick", clockTick, 0.8f},
        {"clocktock", clockTock, 0.8f},
        {"tool_block_choose", toolChoose, 0.9f},
        {"text_fly_in", textFlyIn, 0.8f},
        {"text_fly_out", textFlyOut, 0.8f},
        {"tools_placed_in_holder", toolsInHolder, 0.9f},
        {"through_the_woods", throughTheWoods, 0.9f},
        {"into_the_town", intoTheTown, 0.9f},
        {"into_the_arena", intoTheArena, 0.9f},
        {"tutorial_pop_up", tutorialPopUp, 0.85f},
        {"level_up_chime", levelUpChime, 1.0f},
        {"spend_resources", spendResources, 0.9f},
    };
}

std::vector<EffectRecipe> allSoundEffects()
{
    std::vector<EffectRecipe> all = blockSounds();
    // A plain append: the order is block, power, game, and names are not checked for duplicates.
    for (auto* group : {powerSounds, gameSounds})
        for (EffectRecipe& r : group())
            all.push_back(r);
    return all;
}

} // namespace resgen
