#include "Graphics/FadeFromBlack.h"

#include "Math/onInterpolation.h"

namespace {
constexpr cg::Rect cgScreenRect{{0.0f, 0.0f}, {320.0f, 480.0f}};
} // namespace

void FadeFromBlack::tick(float dt)
{
    mTimeRemaining -= dt;
    if (mTimeRemaining < 0.0f)
        mTimeRemaining = 0.0f;
}

float FadeFromBlack::getAlpha() const { return onInterpolation::LERP_EASEOUT(0.0f, 1.0f, mTimeRemaining / mDuration); }

void FadeFromBlack::render() { drawRectOfColor(cgScreenRect, 0.0f, 0.0f, 0.0f, getAlpha()); }
