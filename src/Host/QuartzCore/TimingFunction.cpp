/*
 * Turns linear progress into eased progress along a cubic curve. The input is an x coordinate, so
 * evaluate first searches for the curve parameter that has this x, then returns the y at that
 * parameter.
 */
#include "Host/QuartzCore/TimingFunction.h"

#include <cmath>

namespace ca {

namespace {

double bezier(double t, double p1, double p2)
{
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2)
{
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

double TimingFunction::evaluate(double t) const
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // With both control points on the diagonal, x and y are the same function, so the answer is t
    // itself.
    if (m_x1 == m_y1 && m_x2 == m_y2)
        return t;
    // Solve x(s) = t for s: Newton steps, then bisection if the slope is too flat.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(s, m_x1, m_x2) - t;
        if (std::fabs(err) < 1e-7)
            return bezier(s, m_y1, m_y2);
        double slope = bezierSlope(s, m_x1, m_x2);
        if (std::fabs(slope) < 1e-6)
            break;
        s -= err / slope;
    }
    // Halving relies on x rising with s, which holds for control x values in 0..1.
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        double x = bezier(s, m_x1, m_x2);
        if (std::fabs(x - t) < 1e-7)
            break;
        if (x < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bezier(s, m_y1, m_y2);
}

} // namespace ca
