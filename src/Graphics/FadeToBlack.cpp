/*
 * Counts the time down, stopping at zero, and eases the alpha on the elapsed share: 1 left of 4
 * gives 0.75.
 */
#include "Graphics/FadeToBlack.h"

#include "Math/onInterpolation.h"

void FadeToBlack::tick(float dt)
{
    mTimeRemaining -= dt;
    if (mTimeRemaining < 0.0f)
        mTimeRemaining = 0.0f;
}

float FadeToBlack::getAlpha() const
{
    return onInterpolation::LERP_EASEIN(0.0f, 1.0f, 1.0f - mTimeRemaining / mDuration);
}

void FadeToBlack::render() { drawRectOfColor(kScreenRect, 0.0f, 0.0f, 0.0f, getAlpha()); }
