#include "Platform/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace {
// A frame due within this much is drawn now: fixed-step clocks add up their steps with
// rounding, and a spacing of three steps must not come out as four.
constexpr double kDueTolerance = 1e-4;
} // namespace

bool FramePacer::isSlowChange() const { return mSpacing > 0.0f && std::isfinite(mSpacing); }

bool FramePacer::shouldDraw(double now, float secondsBetweenFrames, bool urgent)
{
    // What the last pass asked for: after one that needed every frame, this pass's picture
    // (its end) is new; after a still one that was drawn, a still picture is the same.
    bool const afterEveryFrame = mHasDrawn && mSpacing <= 0.0f;
    bool const stillOnScreen = mStillDrawn;
    mSpacing = secondsBetweenFrames;
    mLastPass = now;
    bool const still = !std::isfinite(mSpacing);
    // A still picture is on screen after this pass whether it draws it now or drew it before.
    mStillDrawn = still;
    bool draw = urgent || afterEveryFrame || !mHasDrawn || mSpacing <= 0.0f;
    if (!draw && still)
        draw = !stillOnScreen;
    if (!draw && isSlowChange())
        draw = now >= mLastDrawn + double(mSpacing) - kDueTolerance;
    if (!draw)
        return false;
    mLastDrawn = now;
    mHasDrawn = true;
    return true;
}

double FramePacer::restAfter(double now) const
{
    if (!isSlowChange())
        return 0.0;
    return std::max(0.0, std::min(mLastDrawn + double(mSpacing), mLastPass + kLongestTickGap) - now);
}
