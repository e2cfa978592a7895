/*
 * Blends values linearly or along cubic Bezier curves; the easing functions first reshape t with
 * the scalar cubic, then blend linearly.
 */
#include "Math/onInterpolation.h"

#include "Math/onMath.h"

float onInterpolation::LERP(float a, float b, float t) { return onMath::LERP(a, b, t); }

onVector2 onInterpolation::BEZIER(onVector2 const& p0, onVector2 const& p1, onVector2 const& p2, onVector2 const& p3,
                                  float t)
{
    float const u = 1.0f - t;
    float const k0 = onMath::POW(u, 3.0f);
    float const k1 = 3.0f * t * onMath::POW(u, 2.0f);
    float const k2 = 3.0f * onMath::POW(t, 2.0f) * u;
    float const k3 = onMath::POW(t, 3.0f);
    return p0 * k0 + p1 * k1 + p2 * k2 + p3 * k3;
}

// The four weights add up to 1, so first and last controls of 0 and 1 make an easing start at a
// and end at b.
float onInterpolation::cubic(float c0, float c1, float c2, float c3, float t)
{
    float const u = 1.0f - t;
    return onMath::POW(u, 3.0f) * c0 + 3.0f * t * onMath::POW(u, 2.0f) * c1 + 3.0f * onMath::POW(t, 2.0f) * u * c2 +
           onMath::POW(t, 3.0f) * c3;
}

// At t = 0.5 the reshaped value is 0.6875, against 0.3125 for LERP_EASEOUT and 0.5 for
// LERP_EASEOUTIN.
float onInterpolation::LERP_EASEIN(float a, float b, float t)
{
    return onMath::LERP(a, b, cubic(0.0f, 0.5f, 1.0f, 1.0f, t));
}

float onInterpolation::LERP_EASEOUT(float a, float b, float t)
{
    return onMath::LERP(a, b, cubic(0.0f, 0.0f, 0.5f, 1.0f, t));
}

float onInterpolation::LERP_EASEOUTIN(float a, float b, float t)
{
    return onMath::LERP(a, b, cubic(0.0f, 0.0f, 1.0f, 1.0f, t));
}
