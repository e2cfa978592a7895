/*
 * Derives second-order filter coefficients for the chosen kind and runs samples through them one
 * at a time, keeping two past inputs and outputs between calls.
 */
#include "synth/Filter.h"

#include <algorithm>
#include <cmath>

namespace resgen {

void Biquad::set(double frequency, double q, double gainDb)
{
    double nyquist = static_cast<double>(m_rate) * 0.49;
    // Keeps w0 strictly between 0 and pi, so its sine, and alpha for a positive q, stay above
    // zero.
    frequency = std::clamp(frequency, 10.0, nyquist);
    double w0 = 6.283185307179586476925 * frequency / static_cast<double>(m_rate);
    double cw = std::cos(w0);
    double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (m_kind) {
    case Kind::LowPass:
        b0 = (1.0 - cw) * 0.5;
        b1 = 1.0 - cw;
        b2 = b0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha;
        break;
    case Kind::HighPass:
        b0 = (1.0 + cw) * 0.5;
        b1 = -(1.0 + cw);
        b2 = b0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha;
        break;
    case Kind::BandPass:
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha;
        break;
    case Kind::Peak: {
        // The square root of the linear gain, because the centre gain comes out as a * a: +6 dB
        // gives a near 1.41 and a gain near 2.
        double a = std::pow(10.0, gainDb / 40.0);
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * cw;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha / a;
        break;
    }
    }
    // Dividing by a0 here saves process() a division on each sample.
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

float Biquad::process(float x)
{
    double in = x;
    double y = m_b0 * in + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = in;
    m_y2 = m_y1;
    m_y1 = y;
    return static_cast<float>(y);
}

} // namespace resgen
