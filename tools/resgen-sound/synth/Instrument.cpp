/*
 * Synthesises single notes, one function per kind of sound, and picks between them by the voice's
 * instrument. Each function sizes its own mono buffer, then fills it sample by sample from time t
 * = i / rate using envelopes, oscillators, filters and seeded noise. Held sounds take their length
 * from the gate through the ADSR, while struck sounds have a fixed length. renderVoice then
 * applies velocity and a closing fade to whatever came back. Oscillators, filters and generators
 * are local to each call, so notes do not affect one another.
 */
#include "synth/Instrument.h"

#include "synth/Envelope.h"
#include "synth/Filter.h"
#include "synth/Oscillator.h"
#include "synth/Random.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

// The floor of 0.01 s gives even a zero or negative duration a usable buffer, 441 samples at 44100
// Hz.
size_t framesFor(double seconds, int rate) { return static_cast<size_t>(std::max(seconds, 0.01) * rate); }

std::vector<float> pluck(const Voice& v, int rate, uint64_t seed)
{
    // Karplus-Strong: a noise burst circulating in a damped delay line.
    Random random(seed);
    // The string rings on after the gate, but a long gate adds at most 0.6 s, so no pluck lasts
    // beyond 2.2 s.
    double length = std::min(v.gate, 0.6) + 1.6;
    std::vector<float> out(framesFor(length, rate));
    // The line length sets the pitch: 440 Hz at 44100 Hz gives 100 samples, the fraction being cut
    // off. The minimum of 2 keeps the modulo below valid for very high notes.
    size_t period = std::max<size_t>(2, static_cast<size_t>(static_cast<double>(rate) / v.frequency));
    std::vector<float> line(period);
    Biquad soften(Biquad::Kind::LowPass, rate);
    soften.set(std::min(v.frequency * 6.0, 9000.0), 0.7);
    for (float& s : line)
        s = soften.process(static_cast<float>(random.bipolar()));
    // The loop sums two neighbouring samples, so a factor just under 0.5 makes it an average that
    // loses a little each turn. It is 0.4998 up to 200 Hz and 0.49915 at 400 Hz; at 0.5 or more
    // the lowest part of the burst would not die away.
    float damping = static_cast<float>(0.4985 + 0.0013 * std::min(1.0, 200.0 / v.frequency));
    size_t at = 0;
    float previous = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        float current = line[at];
        float next = (current + previous) * damping;
        previous = current;
        line[at] = next;
        at = (at + 1) % period;
        double t = static_cast<double>(i) / rate;
        // The extra fade begins one second after the gate, leaving the string's own decay alone
        // until then.
        double release = t > v.gate + 1.0 ? std::exp(-(t - v.gate - 1.0) / 0.15) : 1.0;
        out[i] = static_cast<float>(current * release);
    }
    return out;
}

std::vector<float> marimba(const Voice& v, int rate, uint64_t)
{
    std::vector<float> out(framesFor(1.2, rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The three partials die away faster the higher they are (0.35, 0.05 and 0.01 s), so the
        // bright strike quickly gives way to a plain sine.
        double body = std::sin(kTwoPi * v.frequency * t) * percussive(t, 0.002, 0.35);
        double overtone = std::sin(kTwoPi * v.frequency * 3.93 * t) * 0.35 * percussive(t, 0.001, 0.05);
        double knock = std::sin(kTwoPi * v.frequency * 9.2 * t) * 0.08 * percussive(t, 0.0005, 0.01);
        out[i] = static_cast<float>(body + overtone + knock);
    }
    return out;
}

std::vector<float> fmBell(const Voice& v, int rate, double ratio, double index, double decay, double length)
{
    std::vector<float> out(framesFor(length, rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double env = percussive(t, 0.002, decay);
        // Modulation fades at 0.4 of the carrier's decay time, so the tone starts bright and turns
        // purer as it rings. With a decay of 0.9 s this is 0.36 s.
        double modEnv = percussive(t, 0.001, decay * 0.4);
        double mod = std::sin(kTwoPi * v.frequency * ratio * t) * index * modEnv;
        double carrier = std::sin(kTwoPi * v.frequency * t + mod);
        double shimmer = std::sin(kTwoPi * v.frequency * 2.0 * 1.0015 * t) * 0.2 * percussive(t, 0.002, decay * 0.5);
        // The shimmer is shaped twice, by its own envelope and by env, so its real time constant
        // is a third of decay: 0.3 s for 0.9 s.
        out[i] = static_cast<float>((carrier + shimmer) * env);
    }
    return out;
}

std::vector<float> pad(const Voice& v, int rate, uint64_t seed, Wave wave, double brightness)
{
    Adsr env{0.35, 0.6, 0.8, 0.6};
    std::vector<float> out(framesFor(env.length(v.gate), rate));
    // Offsets in semitones, turned into ratios by 2^(x / 12) below. The slightly different pitches
    // drift against each other and thicken the sound.
    const double detune[] = {-0.09, 0.0, 0.08};
    Oscillator osc[] = {Oscillator(wave, rate), Oscillator(wave, rate), Oscillator(wave, rate)};
    Random random(seed);
    for (Oscillator& o : osc)
        o.setPhase(random.unit());
    Biquad filter(Biquad::Kind::LowPass, rate);
    filter.set(std::min(v.frequency * brightness, 6000.0), 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double vibrato = 1.0 + 0.002 * std::sin(kTwoPi * 4.8 * t);
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += osc[k].next(v.frequency * std::pow(2.0, detune[k] / 12.0) * vibrato);
        out[i] = static_cast<float>(filter.process(static_cast<float>(sum / 3.0)) * env.at(t, v.gate));
    }
    return out;
}

std::vector<float> brass(const Voice& v, int rate)
{
    Adsr env{0.04, 0.2, 0.75, 0.12};
    std::vector<float> out(framesFor(env.length(v.gate), rate));
    Oscillator a(Wave::Saw, rate), b(Wave::Saw, rate);
    // Starting away from phase 0 keeps the two saws from jumping on the same sample at the onset.
    b.setPhase(0.37);
    Biquad filter(Biquad::Kind::LowPass, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double e = env.at(t, v.gate);
        // Cutoff as a multiple of the note frequency. At full velocity it peaks near 7.5 around 50
        // ms and settles towards 1.5 + 1.5 * 0.75 = 2.6 while held, so velocity alters brightness
        // here as well as level.
        double open = 1.5 + 4.5 * percussive(t, 0.05, 0.35) * v.velocity + 1.5 * e;
        filter.set(std::min(v.frequency * open, 7000.0), 0.9);
        double vib = 1.0 + (t > 0.25 ? 0.003 * std::sin(kTwoPi * 5.5 * t) : 0.0);
        double s = a.next(v.frequency * vib) + b.next(v.frequency * 1.004 * vib);
        out[i] = static_cast<float>(filter.process(static_cast<float>(s * 0.5)) * e);
    }
    return out;
}

std::vector<float> flute(const Voice& v, int rate, uint64_t seed)
{
    Adsr env{0.06, 0.2, 0.85, 0.15};
    std::vector<float> out(framesFor(env.length(v.gate), rate));
    Oscillator noise(Wave::Noise, rate, seed);
    Biquad breath(Biquad::Kind::BandPass, rate);
    breath.set(std::min(v.frequency * 2.0, 8000.0), 2.0);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Vibrato waits 0.3 s, then its depth grows to full over a third of a second.
        double vib = 1.0 + (t > 0.3 ? 0.006 * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, (t - 0.3) * 3.0) : 0.0);
        // Phase is accumulated because the frequency changes; computing it as frequency times t
        // would turn the vibrato into growing phase swings. Wrapping to one turn is harmless, as
        // the overtones are whole multiples.
        phase += v.frequency * vib / rate;
        phase -= std::floor(phase);
        double tone =
            std::sin(kTwoPi * phase) + 0.18 * std::sin(2.0 * kTwoPi * phase) + 0.06 * std::sin(3.0 * kTwoPi * phase);
        // The frequency argument has no effect on the noise wave. Breath is strongest at 10 ms,
        // with a factor of 0.85, and sinks to 0.25 under the held tone.
        double air = breath.process(noise.next(0.0)) * (0.25 + 0.6 * percussive(t, 0.01, 0.08));
        out[i] = static_cast<float>((tone + air) * env.at(t, v.gate));
    }
    return out;
}

std::vector<float> bass(const Voice& v, int rate)
{
    Adsr env{0.008, 0.25, 0.6, 0.08};
    std::vector<float> out(framesFor(env.length(v.gate), rate));
    Oscillator tri(Wave::Triangle, rate), saw(Wave::Saw, rate);
    Biquad filter(Biquad::Kind::LowPass, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The cutoff starts at twice the note, reaches seven times at 5 ms and falls back: 200,
        // 700, then towards 200 Hz for a 100 Hz note.
        filter.set(v.frequency * (2.0 + 5.0 * percussive(t, 0.005, 0.08)), 0.8);
        double s = tri.next(v.frequency) * 0.8 + saw.next(v.frequency) * 0.35;
        out[i] = static_cast<float>(filter.process(static_cast<float>(s)) * env.at(t, v.gate));
    }
    return out;
}

std::vector<float> kick(int rate)
{
    std::vector<float> out(framesFor(0.45, rate));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Pitch drops from 138 Hz towards 48 Hz, passing about 81 Hz after 35 ms. The running
        // phase keeps the sweep smooth.
        double f = 48.0 + 90.0 * std::exp(-t / 0.035);
        phase += f / rate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * percussive(t, 0.001, 0.16));
    }
    return out;
}

std::vector<float> filteredNoise(int rate, uint64_t seed, Biquad::Kind kind, double freq, double q, double length,
                                 double decay)
{
    std::vector<float> out(framesFor(length, rate));
    Random random(seed);
    Biquad filter(kind, rate);
    filter.set(freq, q);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The envelope follows the filter, so the filter's own ringing is faded along with the
        // noise.
        out[i] = static_cast<float>(filter.process(static_cast<float>(random.bipolar())) * percussive(t, 0.001, decay));
    }
    return out;
}

std::vector<float> snare(int rate, uint64_t seed)
{
    std::vector<float> out = filteredNoise(rate, seed, Biquad::Kind::BandPass, 3000.0, 0.8, 0.3, 0.07);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Adds a short 185 Hz body to the noise already in the buffer, so the noise length also
        // sets the drum's length.
        out[i] = out[i] * 1.6f + static_cast<float>(std::sin(kTwoPi * 185.0 * t) * 0.5 * percussive(t, 0.001, 0.04));
    }
    return out;
}

std::vector<float> anvil(const Voice& v, int rate)
{
    // Inharmonic partials of a struck bar of metal.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    // The same index k reads all three tables, so they must stay equal in length and match the
    // loop bound of 4. Higher partials are quieter and shorter.
    const double gains[] = {1.0, 0.6, 0.35, 0.2};
    const double decays[] = {0.9, 0.5, 0.25, 0.12};
    std::vector<float> out(framesFor(3.0, rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double s = 0.0;
        for (int k = 0; k < 4; ++k)
            s += std::sin(kTwoPi * v.frequency * ratios[k] * t) * gains[k] * percussive(t, 0.0005, decays[k]);
        out[i] = static_cast<float>(s * 0.5);
    }
    return out;
}

std::vector<float> timpani(const Voice& v, int rate, uint64_t seed)
{
    std::vector<float> out(framesFor(1.8, rate));
    Random random(seed);
    Biquad thump(Biquad::Kind::LowPass, rate);
    thump.set(400.0, 0.7);
    double phase = 0.0, phase2 = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The pitch starts 8% sharp and relaxes within a fraction of a second: a 100 Hz drum
        // begins at 108 Hz.
        double f = v.frequency * (1.0 + 0.08 * std::exp(-t / 0.05));
        phase += f / rate;
        // The partial a fifth above has its own accumulator, so it follows the same pitch drop.
        phase2 += f * 1.5 / rate;
        double tone = std::sin(kTwoPi * phase) * percussive(t, 0.003, 0.6) +
                      0.4 * std::sin(kTwoPi * phase2) * percussive(t, 0.003, 0.25);
        double hit = thump.process(static_cast<float>(random.bipolar())) * percussive(t, 0.001, 0.03) * 1.5;
        out[i] = static_cast<float>(tone + hit);
    }
    return out;
}

std::vector<float> organ(const Voice& v, int rate)
{
    Adsr env{0.02, 0.1, 0.9, 0.1};
    std::vector<float> out(framesFor(env.length(v.gate), rate));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double p = kTwoPi * v.frequency * t;
        // The harmonic gains add up to 1.87, so after halving the sum stays below 1.
        double s = std::sin(p) + 0.5 * std::sin(2.0 * p) + 0.25 * std::sin(3.0 * p) + 0.12 * std::sin(4.0 * p);
        out[i] = static_cast<float>(s * 0.5 * env.at(t, v.gate));
    }
    return out;
}

} // namespace

// Kick, snare, hat and shaker use fixed frequencies and ignore the voice's pitch and gate. The
// seed matters only to the sounds that draw on random numbers.
std::vector<float> renderVoice(const Voice& v, int rate, uint64_t seed)
{
    std::vector<float> out;
    switch (v.instrument) {
    case Instrument::Pluck:
        out = pluck(v, rate, seed);
        break;
    case Instrument::Marimba:
        out = marimba(v, rate, seed);
        break;
    case Instrument::Bell:
        out = fmBell(v, rate, 3.5, 2.2, 0.9, 3.0);
        break;
    case Instrument::Celesta:
        out = fmBell(v, rate, 4.0, 1.2, 0.35, 1.4);
        break;
    case Instrument::Pad:
        out = pad(v, rate, seed, Wave::Saw, 3.0);
        break;
    case Instrument::Brass:
        out = brass(v, rate);
        break;
    case Instrument::Flute:
        out = flute(v, rate, seed);
        break;
    case Instrument::Bass:
        out = bass(v, rate);
        break;
    case Instrument::Kick:
        out = kick(rate);
        break;
    case Instrument::Snare:
        out = snare(rate, seed);
        break;
    case Instrument::Hat:
        out = filteredNoise(rate, seed, Biquad::Kind::HighPass, 7000.0, 0.7, 0.12, 0.025);
        break;
    case Instrument::Shaker:
        out = filteredNoise(rate, seed, Biquad::Kind::BandPass, 5500.0, 1.2, 0.15, 0.04);
        break;
    case Instrument::Anvil:
        out = anvil(v, rate);
        break;
    case Instrument::Timpani:
        out = timpani(v, rate, seed);
        break;
    case Instrument::Organ:
        out = organ(v, rate);
        break;
    }
    for (float& s : out)
        s *= v.velocity;
    // Every voice ends at zero: a cut-off tail would click in the middle of the music.
    size_t fade = std::min(out.size() / 4, static_cast<size_t>(rate / 30));
    // The fade covers a thirtieth of a second (1470 samples at 44100 Hz) but at most a quarter of
    // the buffer. It runs backwards from the last sample, which becomes 0.
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

} // namespace resgen
