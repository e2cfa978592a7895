#pragma once

namespace resgen {

// RBJ biquad. Coefficients may be reset every sample for sweeps; the state carries on.
class Biquad
{
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };

    Biquad(Kind kind, int sampleRate) : m_kind(kind), m_rate(sampleRate) {}
    void set(double frequency, double q, double gainDb = 0.0);
    float process(float x);

private:
    Kind m_kind;
    int m_rate;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// One-pole smoother / low-pass, cheap enough for damping inside loops.
class OnePole
{
public:
    void setCoefficient(double a) { m_a = a; }
    float process(float x)
    {
        m_y += m_a * (static_cast<double>(x) - m_y);
        return static_cast<float>(m_y);
    }

private:
    double m_a = 1.0;
    double m_y = 0.0;
};

} // namespace resgen
