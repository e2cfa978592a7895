/*
 * Computes envelope levels purely from the time passed in, with no state kept between calls.
 */
#include "synth/Envelope.h"

#include <cmath>

namespace resgen {

namespace {

double heldLevel(const Adsr& env, double t)
{
    if (t < 0.0)
        return 0.0;
    if (t < env.attack)
        return t / env.attack;
    double d = t - env.attack;
    return env.sustain + (1.0 - env.sustain) * std::exp(-d / env.decay);
}

} // namespace

double Adsr::at(double t, double gate) const
{
    if (t < gate)
        return heldLevel(*this, t);
    // Release starts from the level reached at the gate, so a note let go during its attack fades
    // from there without a jump.
    double level = heldLevel(*this, gate);
    return level * std::exp(-(t - gate) / release);
}

double percussive(double t, double attack, double decayTime)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decayTime);
}

} // namespace resgen
