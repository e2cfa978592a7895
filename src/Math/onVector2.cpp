/*
 * Computes lengths, unit vectors and blends for the two-dimensional vector.
 */
#include "Math/onVector2.h"

#include "Math/onMath.h"

onVector2 onVector2::Normal() const
{
    float const inverse = 1.0f / onMath::SQRT(x * x + y * y);
    return {x * inverse, y * inverse};
}

// The length is taken before x and y change: (3, 4) becomes (0.6, 0.8) and 5 is returned.
float onVector2::Normalize()
{
    float const length = onMath::SQRT(x * x + y * y);
    float const inverse = 1.0f / length;
    x *= inverse;
    y *= inverse;
    return length;
}

float onVector2::Length() const { return onMath::SQRT(x * x + y * y); }

onVector2 onVector2::Lerp(onVector2 const& a, onVector2 const& b, float t)
{
    return {t * b.x + (1.0f - t) * a.x, t * b.y + (1.0f - t) * a.y};
}
