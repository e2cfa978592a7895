/*
 * Moves block sprites along straight lines between two points. A slide adds up its elapsed time
 * and returns a blended point, which its group's tick writes into the board view under the slide's
 * cell. Once the whole group is done, onFinished runs and tick returns false, which tells the
 * owner to drop the group.
 */
#include "Game/BlockGame/View/BlockInterpolationController.h"

#include "Game/BlockGame/View/BlockGameBoardView.h"

#include <algorithm>

namespace {
float interpolationLerp(float a, float b, float t) { return t * b + (1.0f - t) * a; }
} // namespace

onVector2 BlockInterpolationController::stepInterpolation(float dt)
{
    mElapsed += dt;
    // The cap at 1 makes a late frame land on the target: 0.2 s into a 0.15 s slide gives t = 1,
    // not 1.33.
    float const t = mDuration > 0.0f ? std::min(mElapsed / mDuration, 1.0f) : 1.0f;
    return onVector2(interpolationLerp(mStart.x, mTarget.x, t), interpolationLerp(mStart.y, mTarget.y, t));
}

onPointer<BlockInterpolationController>
BlockInterpolationController::cloneWithOffset(onVector2 const& cellOffset, onVector2 const& positionOffset) const
{
    return onPointer<BlockInterpolationController>(new BlockInterpolationController(
        mCell + cellOffset, mStart + positionOffset, mTarget + positionOffset, mDuration));
}

bool BlockInterpolationControllerGroup::isBlockPartOfGroup(onVector2 const& cell) const
{
    return std::any_of(mSlides.begin(), mSlides.end(), [&](auto const& slide) { return slide->getCell() == cell; });
}

bool BlockInterpolationControllerGroup::tick(float dt, BlockGameBoardView& view, BlockGameData& data)
{
    std::size_t done = 0;
    for (onPointer<BlockInterpolationController> const& slide : mSlides) {
        // A slide that arrives during this tick is counted as done only in the next one, so
        // onFinished runs one tick after the last point was written.
        if (slide->isDone()) {
            ++done;
            continue;
        }
        view.unsafeSetBlockVisualPosition(slide->getCell(), slide->stepInterpolation(dt));
    }
    if (done == mSlides.size()) {
        onFinished(view, data);
        return false;
    }
    return true;
}

void BlockInterpolationControllerGroup::finishInterpolationNow(BlockGameBoardView& view, BlockGameData& data)
{
    for (onPointer<BlockInterpolationController> const& slide : mSlides)
        view.unsafeSetBlockVisualPosition(slide->getCell(), slide->getTargetPosition());
    onFinished(view, data);
}

onPointer<BlockInterpolationControllerGroup>
SimpleSlideInterpolationGroup::cloneWithOffset(onVector2 const& cellOffset, onVector2 const& positionOffset) const
{
    // Copies the front slide only, so mSlides must not be empty; the constructor puts in the one
    // slide.
    return onPointer<BlockInterpolationControllerGroup>(
        new SimpleSlideInterpolationGroup(mSlides.front()->cloneWithOffset(cellOffset, positionOffset)));
}
