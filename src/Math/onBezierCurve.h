#pragma once
// One cubic Bezier curve: P0 is the start, P3 the end.

#include "Math/onInterpolation.h"
#include "Math/onVector2.h"

class onBezierCurve
{
public:
    onBezierCurve() = default;
    onBezierCurve(onVector2 const& p0, onVector2 const& p1, onVector2 const& p2, onVector2 const& p3)
        : P0(p0), P1(p1), P2(p2), P3(p3)
    {}

    [[nodiscard]] onVector2 pointAt(float t) const { return onInterpolation::BEZIER(P0, P1, P2, P3, t); }

    onVector2 P0;
    onVector2 P1;
    onVector2 P2;
    onVector2 P3;
};
