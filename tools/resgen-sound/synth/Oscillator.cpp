/*
 * Produces one sample per call from a phase counted in turns, then advances that phase by
 * frequency over sample rate.
 */
#include "synth/Oscillator.h"

#include <cmath>

namespace resgen {

namespace {

// Correction for a jump at phase 0, nonzero only within one step of it. At t = 0 it returns -1,
// which lifts the saw from -1 to 0, the middle of its jump.
double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

float Oscillator::next(double frequency)
{
    double dt = frequency / static_cast<double>(m_rate);
    if (dt < 0.0)
        dt = -dt;
    if (dt > 0.5)
        dt = 0.5;
    double t = m_phase;
    double value = 0.0;
    switch (m_wave) {
    case Wave::Sine:
        value = std::sin(kTwoPi * t);
        break;
    case Wave::Triangle:
        value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        break;
    case Wave::Saw:
        value = 2.0 * t - 1.0 - polyBlep(t, dt);
        break;
    case Wave::Square: {
        value = t < 0.5 ? 1.0 : -1.0;
        value += polyBlep(t, dt);
        // The square also falls at half a turn, so that edge is corrected with a shifted phase and
        // the opposite sign.
        double t2 = t + 0.5;
        if (t2 >= 1.0)
            t2 -= 1.0;
        value -= polyBlep(t2, dt);
        break;
    }
    case Wave::Noise:
        value = m_noise.bipolar();
        break;
    }
    m_phase += dt;
    while (m_phase >= 1.0)
        m_phase -= 1.0;
    return static_cast<float>(value);
}

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

} // namespace resgen
