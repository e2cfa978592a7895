#pragma once
// Slides of block sprites between screen points: one linear slide of one cell's sprite, and
// groups of slides that finish together. The board view owns the running groups and ticks them
// with the raw frame time.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Math/onVector2.h"

#include <vector>

class BlockGameBoardView;
class BlockGameData;

class BlockInterpolationController : public onSmartObject
{
public:
    BlockInterpolationController(onVector2 const& cell, onVector2 const& start, onVector2 const& target, float duration)
        : mCell(cell), mStart(start), mTarget(target), mDuration(duration)
    {}

    // elapsed += dt; the point at elapsed / duration (at most 1) between start and target.
    onVector2 stepInterpolation(float dt);
    bool isDone() const { return mDuration <= 0.0f || mElapsed / mDuration >= 1.0f; }
    // The same slide for cell + cellOffset, moved by positionOffset, starting over.
    onPointer<BlockInterpolationController> cloneWithOffset(onVector2 const& cellOffset,
                                                            onVector2 const& positionOffset) const;

    onVector2 const& getCell() const { return mCell; }
    onVector2 const& getTargetPosition() const { return mTarget; }
    float getElapsed() const { return mElapsed; }

private:
    onVector2 mCell;
    onVector2 mStart;
    onVector2 mTarget;
    float mDuration;
    float mElapsed = 0.0f;
};

class BlockInterpolationControllerGroup : public onSmartObject
{
public:
    virtual onPointer<BlockInterpolationControllerGroup> cloneWithOffset(onVector2 const& cellOffset,
                                                                         onVector2 const& positionOffset) const = 0;
    virtual void onFinished(BlockGameBoardView& view, BlockGameData& data) = 0;

    bool isBlockPartOfGroup(onVector2 const& cell) const;
    // Steps every slide not yet done; false (after onFinished) once every slide was done.
    bool tick(float dt, BlockGameBoardView& view, BlockGameData& data);
    void finishInterpolationNow(BlockGameBoardView& view, BlockGameData& data);

protected:
    std::vector<onPointer<BlockInterpolationController>> mSlides;
};

class SimpleSlideInterpolationGroup : public BlockInterpolationControllerGroup
{
public:
    explicit SimpleSlideInterpolationGroup(onPointer<BlockInterpolationController> slide)
    {
        mSlides.push_back(std::move(slide));
    }
    onPointer<BlockInterpolationControllerGroup> cloneWithOffset(onVector2 const& cellOffset,
                                                                 onVector2 const& positionOffset) const override;
    void onFinished(BlockGameBoardView&, BlockGameData&) override {}
};
