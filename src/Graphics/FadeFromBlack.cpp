/*
 * Counts the remaining time down, stopping at zero, and eases the alpha on remaining time over
 * duration, from 1 to 0.
 */
#include "Graphics/FadeFromBlack.h"

#include "Math/onInterpolation.h"

void FadeFromBlack::tick(float dt)
{
    mTimeRemaining -= dt;
    if (mTimeRemaining < 0.0f)
        mTimeRemaining = 0.0f;
}

float FadeFromBlack::getAlpha() const { return onInterpolation::LERP_EASEOUT(0.0f, 1.0f, mTimeRemaining / mDuration); }

void FadeFromBlack::render() { drawRectOfColor(kScreenRect, 0.0f, 0.0f, 0.0f, getAlpha()); }
