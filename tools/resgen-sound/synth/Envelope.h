#pragma once

namespace resgen {

// Linear-attack, exponential-decay/release ADSR, evaluated at a time in seconds for a
// note held `gate` seconds. Stateless so voices can be rendered in any order.
struct Adsr
{
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.2;

    double at(double t, double gate) const;
    // How long the note sounds in all, release included (to size voice buffers).
    double length(double gate) const { return gate + release * 5.0; }
};

// Percussive shape: short linear attack, then exponential decay with the given
// time constant.
double percussive(double t, double attack, double decayTime);

} // namespace resgen
