#pragma once
// Animation pacing: a cubic Bezier from (0,0) to (1,1) with two control points, as the
// platform's media timing functions.

namespace ca {

class TimingFunction
{
public:
    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42f, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58f, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42f, 0, 0.58f, 1}; }
    // The pacing used when none is given.
    static TimingFunction defaultTiming() { return {0.25f, 0.1f, 0.25f, 1}; }

    TimingFunction() : TimingFunction(linear()) {}
    TimingFunction(float x1, float y1, float x2, float y2) : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

    // Eased progress for linear progress t in 0..1 (clamped).
    double evaluate(double t) const;

private:
    float m_x1, m_y1, m_x2, m_y2;
};

} // namespace ca
