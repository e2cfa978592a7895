#pragma once
// Interpolation and easing curves. t is not clamped; callers pass 0 to 1.

#include "Math/onVector2.h"

class onInterpolation
{
public:
    static float LERP(float a, float b, float t);
    // (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3, powers through onMath::POW.
    static onVector2 BEZIER(onVector2 const& p0, onVector2 const& p1, onVector2 const& p2, onVector2 const& p3,
                            float t);
    // t reshaped by a one-dimensional cubic Bezier, then LERP(a, b, s).
    static float LERP_EASEIN(float a, float b, float t);    // controls 0, 0.5, 1, 1
    static float LERP_EASEOUT(float a, float b, float t);   // controls 0, 0, 0.5, 1
    static float LERP_EASEOUTIN(float a, float b, float t); // controls 0, 0, 1, 1

private:
    static float cubic(float c0, float c1, float c2, float c3, float t);
};
