/*
 * Builds mono one-shot sounds from oscillators, filtered noise and instrument notes. The
 * generators return fresh buffers; a recipe mixes these with add, may pass the mix through
 * withRoom, and finishes with endAt to trim the length and fade the tail. Noise comes from a seed
 * given by the caller, and no state is kept between calls.
 */
#include "sfx/Fx.h"

#include "synth/Buffer.h"
#include "synth/Envelope.h"
#include "synth/Oscillator.h"
#include "synth/Random.h"
#include "synth/Reverb.h"

#include <algorithm>
#include <cmath>

namespace resgen::fx {

namespace {

size_t framesFor(double seconds) { return static_cast<size_t>(std::max(seconds, 0.0) * kRate); }

// Moves by equal ratios, so the pitch changes evenly to the ear: from 220 to 880 Hz, halfway gives
// 440. Both ends must be above zero, since their ratio is raised to a power.
double glideAt(double from, double to, double t, double seconds)
{
    double k = std::clamp(t / seconds, 0.0, 1.0);
    return from * std::pow(to / from, k);
}

} // namespace

Mono silence(double seconds) { return Mono(framesFor(seconds), 0.0f); }

Mono glide(Wave wave, double from, double to, double seconds, double attack, double decay)
{
    Mono out(framesFor(seconds));
    Oscillator osc(wave, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(osc.next(glideAt(from, to, t, seconds)) * percussive(t, attack, decay));
    }
    return out;
}

Mono sweptNoise(Biquad::Kind kind, double from, double to, double q, double seconds, double attack, double decay,
                uint64_t seed)
{
    Mono out(framesFor(seconds));
    Random random(seed);
    Biquad filter(kind, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Refreshing the filter every 16 samples, about 0.4 ms, saves work; i = 0 passes the test,
        // so it is set before the first sample.
        if (i % 16 == 0)
            filter.set(glideAt(from, to, t, seconds), q);
        out[i] =
            static_cast<float>(filter.process(static_cast<float>(random.bipolar())) * percussive(t, attack, decay));
    }
    return out;
}

Mono whoosh(double from, double to, double seconds, uint64_t seed)
{
    Mono out(framesFor(seconds));
    Random random(seed);
    Biquad a(Biquad::Kind::BandPass, kRate), b(Biquad::Kind::BandPass, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double k = t / seconds;
        if (i % 16 == 0) {
            double f = glideAt(from, to, t, seconds);
            a.set(f, 1.2);
            b.set(f * 1.6, 1.8);
        }
        // The power 0.8 moves the peak forward to about 42% of the length, and squaring softens
        // both ends.
        double shape = std::sin(3.14159265358979 * std::pow(k, 0.8));
        float n = static_cast<float>(random.bipolar());
        out[i] = static_cast<float>((a.process(n) + 0.5 * b.process(n)) * shape * shape);
    }
    return out;
}

Mono bubble(double frequency, double seconds)
{
    Mono out(framesFor(seconds));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = frequency * (1.0 + 0.9 * (1.0 - std::exp(-t / 0.03)));
        // Adding up phase keeps the wave unbroken while the frequency rises towards 1.9 times its
        // start.
        phase += f / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * percussive(t, 0.002, seconds * 0.3));
    }
    return out;
}

Mono note(Instrument instrument, double midi, double gate, float velocity, uint64_t seed)
{
    Voice v{instrument, midiToHz(midi), gate, velocity};
    return renderVoice(v, kRate, seed);
}

// The target can grow but never shrinks, so an empty buffer is a valid start.
void add(Mono& into, const Mono& from, double at, float gain)
{
    size_t offset = framesFor(at);
    if (into.size() < offset + from.size())
        into.resize(offset + from.size(), 0.0f);
    for (size_t i = 0; i < from.size(); ++i)
        into[offset + i] += from[i] * gain;
}

Mono withRoom(const Mono& dry, double roomSize, float wet, double tail)
{
    StereoBuffer send(kRate, dry.size());
    send.left = dry;
    send.right = dry;
    ReverbSettings settings;
    settings.roomSize = roomSize;
    settings.damping = 0.4;
    StereoBuffer room = reverbOf(send, settings, false, tail);
    Mono out(room.frames());
    for (size_t i = 0; i < out.size(); ++i) {
        // Past the end of the dry sound only the room is left.
        float d = i < dry.size() ? dry[i] : 0.0f;
        out[i] = d + (room.left[i] + room.right[i]) * 0.5f * wet;
    }
    return out;
}

void endAt(Mono& sound, double seconds, double fade)
{
    size_t end = std::min(sound.size(), framesFor(seconds));
    sound.resize(end);
    size_t fadeFrames = std::min(end, framesFor(fade));
    for (size_t i = 0; i < fadeFrames; ++i) {
        // Counted back from the last sample: k = 0 makes that one exactly zero, and halfway
        // through the fade the gain is 0.25.
        double k = static_cast<double>(i) / static_cast<double>(fadeFrames);
        sound[end - 1 - i] *= static_cast<float>(k * k);
    }
}

} // namespace resgen::fx
