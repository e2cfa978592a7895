// Block motion (slides, swaps, jumps, copies between cells, landing sound) and the player's
// drag, swap, taps and two-finger swipes.
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"

#include <cmath>

namespace {
constexpr float kSlideTime = 0.15f;
}

// Returns the first group that holds the cell, or -1. Groups further back that hold the same cell
// stay hidden until the first is gone.
int BlockGameBoardView::findBlockInterpolationIndex(int column, int row) const
{
    onVector2 const cell{float(column), float(row)};
    for (std::size_t i = 0; i < mSlides.size(); ++i)
        if (mSlides[i]->isBlockPartOfGroup(cell))
            return int(i);
    return -1;
}

// Ends the cell's slide by jumping to its end rather than stopping where it is. A cell without a
// slide returns early, which also leaves its mPopTimeLeft as it was.
void BlockGameBoardView::removeBlockInterpolation(int column, int row)
{
    int const index = findBlockInterpolationIndex(column, row);
    if (index < 0)
        return;
    BlockGameModel* model = findModel();
    // The local pointer keeps the group alive past the erase. It leaves mSlides before it is
    // finished, so a lookup made from onFinished no longer finds it.
    onPointer<BlockInterpolationControllerGroup> group = mSlides[std::size_t(index)];
    mSlides.erase(mSlides.begin() + index);
    // Without a model there is no data to pass to onFinished, so the group is dropped and its
    // sprites are not moved to their targets.
    if (model)
        group->finishInterpolationNow(*this, *model->getBlockGameData());
    float& left = mPopTimeLeft[std::size_t(column)][std::size_t(row)];
    if (left > 0.0f) {
        if (model)
            model->cellFinishedAnimating(column, row);
        // The false keeps onBlockStateChanged from calling back into this method while the time
        // left is still above 0.
        onBlockStateChanged(column, row, false);
        left = 0.0f;
    }
}

// Given a model, a slide already running for the cell is first finished at its own target. The
// start point is read after that, so a new slide begins at the old one's end and not at the point
// shown halfway.
void BlockGameBoardView::interpolateBlockToPosition(onVector2 const& cell, onVector2 const& target, float duration)
{
    removeBlockInterpolation(int(cell.x), int(cell.y));
    mSlides.push_back(new SimpleSlideInterpolationGroup(onPointer<BlockInterpolationController>(
        new BlockInterpolationController(cell, getBlockCurrentPosition(cell), target, duration))));
}

void BlockGameBoardView::swapBlockPositions(onVector2 const& a, onVector2 const& b, bool animate)
{
    // Each cell takes over the point where the other was shown, so the slides to their own resting
    // points look like two blocks trading places. Without animate the exchanged points stay as
    // they are.
    std::swap(getBlockCurrentPosition(a), getBlockCurrentPosition(b));
    if (!animate)
        return;
    interpolateBlockToPosition(a, getGridCellStaticPosition(int(a.x), int(a.y)), kSlideTime);
    interpolateBlockToPosition(b, getGridCellStaticPosition(int(b.x), int(b.y)), kSlideTime);
}

void BlockGameBoardView::teleportBlockVisualPosition(onVector2 const& cell, onVector2 const& position)
{
    // The slide has to end before the position is set, or its finish or next tick would write over
    // the new point.
    removeBlockInterpolation(int(cell.x), int(cell.y));
    getBlockCurrentPosition(cell) = position;
}

// Leaves a running slide alone; its next step would move the sprite away from the resting point
// again.
void BlockGameBoardView::resetBlockVisualPosition(onVector2 const& cell)
{
    getBlockCurrentPosition(cell) = getGridCellStaticPosition(int(cell.x), int(cell.y));
}

void BlockGameBoardView::tickInterpolatingBlocks(float dt)
{
    BlockGameData* data = findData();
    if (!data)
        return;
    // The index advances only past groups still running, because an erase moves the next group
    // into slot i. This relies on onFinished leaving the group's place in mSlides unchanged. The
    // local pointer holds the group while its tick runs.
    for (std::size_t i = 0; i < mSlides.size();) {
        onPointer<BlockInterpolationControllerGroup> group = mSlides[i];
        if (group->tick(dt, *this, *data))
            ++i;
        else
            mSlides.erase(mSlides.begin() + std::ptrdiff_t(i));
    }
}

void BlockGameBoardView::onBlockStateChanged(int column, int row, bool dropSlide)
{
    // Negative values are refused before the casts, since as unsigned they would turn into huge
    // numbers.
    if (column < 0 || row < 0 || unsigned(column) >= mColumns || unsigned(row) >= mRows)
        return;
    BlockGameModel* model = findModel();
    if (!model)
        return;
    // The picture is taken from the model's present block type, so the model must be changed
    // before this call. With no type the old picture stays.
    if (onPointer<BlockData const> type = model->getGridBlockType(column, row))
        mSprites[std::size_t(column)][std::size_t(row)].changeDescriptor(
            type->getIdleDescriptor(), type->getIdleDescriptorScale(), AnimatedSprite::kForward);
    if (dropSlide)
        removeBlockInterpolation(column, row);
}

// Hands over what the view keeps for one cell to another: drag state, offset from rest, pop time,
// sprite and slide. The steps depend on each other, as the removals at the end act on the values
// set before them.
void BlockGameBoardView::onBlockStateCopied(onVector2 const& from, onVector2 const& to)
{
    // The drag marks follow the block, so a drag under way goes on in the new cell.
    if (mChosenCell == from)
        mChosenCell = to;
    else if (mTargetElement == from)
        mTargetElement = to;
    if (mFocusBlock == from)
        mFocusBlock = to;
    onVector2 const restFrom = getGridCellStaticPosition(int(from.x), int(from.y));
    onVector2 const restTo = getGridCellStaticPosition(int(to.x), int(to.y));
    onVector2 const shown = getBlockCurrentPosition(from);
    getBlockCurrentPosition(from) = restFrom;
    // Keeps the distance from rest. With from resting at (100, 200) but shown at (100, 230), and
    // to resting at (100, 160), the block appears at (100, 190), still 30 away from its cell.
    getBlockCurrentPosition(to) = shown - restFrom + restTo;
    float& leftFrom = mPopTimeLeft[std::size_t(from.x)][std::size_t(from.y)];
    mPopTimeLeft[std::size_t(to.x)][std::size_t(to.y)] = leftFrom;
    // Cleared here so that ending the slide of from below does not report that cell to the model
    // as finished; the time now counts for to.
    leftFrom = 0.0f;
    removeBlockInterpolation(int(to.x), int(to.y));
    mSprites[std::size_t(to.x)][std::size_t(to.y)] = mSprites[std::size_t(from.x)][std::size_t(from.y)];
    removeBlockInterpolation(int(to.x), int(to.y));
    // The clone has to be taken while the slide of from is still in mSlides. Its points are
    // shifted by the distance between the two resting points, so it runs the same path relative to
    // the new cell.
    if (int const index = findBlockInterpolationIndex(int(from.x), int(from.y)); index >= 0)
        mSlides.push_back(mSlides[std::size_t(index)]->cloneWithOffset(to - from, restTo - restFrom));
    removeBlockInterpolation(int(from.x), int(from.y));
}

void BlockGameBoardView::onBlockIsDoneFalling(onVector2 const& cell)
{
    BlockGameModel* model = findModel();
    if (!model)
        return;
    // A cell without a type, or a type without a loaded landing sound, stays silent.
    if (onPointer<BlockData const> type = model->getGridBlockType(int(cell.x), int(cell.y)))
        if (ns::Ref<SoundEffect> sound = type->getOnLandedSound().get())
            sound->play();
}

// Dragging ------------------------------------------------------------------------------------

onVector2 BlockGameBoardView::getDragAxis() const
{
    // The unit vector serves both as a screen direction for the finger's motion and as a step
    // between cells, so moveChosenBlockTo can use it for either. Values other than 2, 3 and 4 give
    // the plain x axis.
    switch (mDeviceOrientation) {
    case 2:
        return onVector2(-1.0f, 0.0f);
    case 3:
        return onVector2(0.0f, 1.0f);
    case 4:
        return onVector2(0.0f, -1.0f);
    default:
        return onVector2(1.0f, 0.0f);
    }
}

void BlockGameBoardView::chooseBlockAt(onVector2 const& point)
{
    BlockGameData* data = findData();
    if (!data)
        return;
    unsigned row = 0, column = 0;
    getRowAndColumnUnderPoint(point, row, column);
    if (column >= mColumns || row >= mRows || !data->isBlockCoordinateInGrid(int(column), int(row)) ||
        data->isBlockEmpty(int(column), int(row)))
        return;
    BlockInstance& block = data->getBlockAtLocation(int(column), int(row));
    // A block the player can't move is never chosen, but a touch while its popping timer runs
    // shatters it at once.
    if (!data->isBlockMovableByPlayer(int(column), int(row))) {
        if (block.getTimeUntilPopping() > 0.0f)
            shatterBlock(int(column), int(row), DefaultPoppingBehavior::getDefaultPopImpulse());
        return;
    }
    onVector2 const cell{float(column), float(row)};
    resetAllChosenBlocks();
    // If the touched block is the one chosen before, resetAllChosenBlocks has just started its
    // slide home. Ending that slide here keeps it from pulling against the finger.
    removeBlockInterpolation(int(column), int(row));
    mTargetElement = sInvalidElement;
    mChosenCell = cell;
    mFocusBlock = cell;
    mDragReference = point;
    block.onTouchedByHuman();
    setNeighborBlocksForDockEffect(*data, cell);
}

// Each call computes the position afresh from the distance between the finger and mDragReference,
// so nothing adds up between calls. Up to half a pitch the block and its neighbour only shift on
// screen; from there on the data is swapped and the drag goes on from the new cell.
void BlockGameBoardView::moveChosenBlockTo(onVector2 const& point)
{
    if (mChosenCell == sInvalidElement)
        return;
    BlockGameModel* model = findModel();
    if (!model)
        return;
    BlockGameData& data = *model->getBlockGameData();
    onVector2 const c = mChosenCell;
    int const cx = int(c.x), cy = int(c.y);
    onVector2 const restC = getGridCellStaticPosition(cx, cy);
    // The block can stop being movable in the middle of a drag. It then glides home at normal
    // size, the neighbour goes back too, and the drag ends.
    if (!data.isBlockMovableByPlayer(cx, cy)) {
        removeBlockInterpolation(cx, cy);
        interpolateBlockToPosition(c, restC, kSlideTime);
        data.getBlockAtLocation(cx, cy).setTargetScale(1.0f);
        mChosenCell = sInvalidElement;
        returnTargetElementToCell();
        return;
    }
    data.getBlockAtLocation(cx, cy).onTouchedByHuman();
    onVector2 const axis = getDragAxis();
    onVector2 const motion = point - mDragReference;
    // The dot product keeps only the part of the motion along the axis: with axis (1, 0) a motion
    // of (30, 12) gives d = 30 and v = (30, 0).
    float const d = motion.x * axis.x + motion.y * axis.y;
    onVector2 const v = axis * d;
    onVector2 const n = d > 0.0f ? c + axis : c - axis;
    // When the finger crosses to the other side of its reference point, n becomes the opposite
    // neighbour, and the one pushed aside before must glide back.
    if (mTargetElement != sInvalidElement && mTargetElement != n)
        returnTargetElementToCell();
    onVector2 const g = restC + v;
    int const nx = int(std::lround(n.x)), ny = int(std::lround(n.y));
    // The grid test comes first, so the other two are asked only about cells that exist.
    if (data.isBlockCoordinateInGrid(nx, ny) && data.isBlockMovableByPlayer(nx, ny) &&
        data.isCellAcceptingBlocks(nx, ny)) {
        onVector2 const cellN{float(nx), float(ny)};
        mTargetElement = cellN;
        float const pitch = getBlockSizeInPixels(true);
        if (v.Length() >= pitch / 2.0f) {
            // Swap: the neighbour's block glides into C, the dragged one stays under the finger in N.
            data.swapBlocks(cx, cy, nx, ny);
            // Read before the line below overwrites it with the dragged block's position. The
            // slide is built by hand because interpolateBlockToPosition would start from the point
            // shown for C, not from the neighbour's.
            onVector2 const fromN = getBlockCurrentPosition(cellN);
            mSlides.push_back(new SimpleSlideInterpolationGroup(onPointer<BlockInterpolationController>(
                new BlockInterpolationController(c, fromN, restC, kSlideTime))));
            getBlockCurrentPosition(cellN) = g;
            // Both pictures are refreshed from the swapped data. Passing true would finish the
            // slide just added for C at once.
            onBlockStateChanged(cx, cy, false);
            onBlockStateChanged(nx, ny, false);
            model->blockSwapped();
            mFocusBlock = cellN;
            mChosenCell = cellN;
            onVector2 const restN = getGridCellStaticPosition(nx, ny);
            onVector2 offset(0.0f, 0.0f);
            // Moves the reference point half a pitch past the finger, seen from the new cell. With
            // a pitch of 40 and N 40 to the right, a swap at 20 leaves g 20 left of restN and the
            // offset at +20; 5 more to the right then gives a motion of -15, so the block sits 15
            // left of its new rest. At g == restN there is no direction to normalise, so the
            // offset stays 0.
            if (g != restN)
                offset = (g - restN).Normal() * (-(pitch / 2.0f));
            mDragReference = point + offset;
            mTargetElement = sInvalidElement;
            setNeighborBlocksForDockEffect(data, cellN);
            return;
        }
        // The neighbour gives way by the same distance in the opposite direction: a drag of 12 to
        // the right shows it 12 to the left of its rest.
        getBlockCurrentPosition(cellN) = getGridCellStaticPosition(nx, ny) - v;
    }
    // With no neighbour taken as target, as at the board's edge, the block does not follow the
    // finger.
    if (mTargetElement != sInvalidElement)
        getBlockCurrentPosition(c) = g;
}

// Does nothing when no target is set, so callers need no check of their own.
void BlockGameBoardView::returnTargetElementToCell()
{
    if (mTargetElement == sInvalidElement)
        return;
    onVector2 const target = mTargetElement;
    removeBlockInterpolation(int(target.x), int(target.y));
    interpolateBlockToPosition(target, getGridCellStaticPosition(int(target.x), int(target.y)), kSlideTime);
    mTargetElement = sInvalidElement;
}

// The target neighbour is sent home even when no block is chosen. The scales are reset only while
// there is data.
void BlockGameBoardView::resetAllChosenBlocks()
{
    if (BlockGameData* data = findData())
        resetAllBlockScalesToNormal(*data);
    if (mChosenCell != sInvalidElement) {
        onVector2 const chosen = mChosenCell;
        removeBlockInterpolation(int(chosen.x), int(chosen.y));
        interpolateBlockToPosition(chosen, getGridCellStaticPosition(int(chosen.x), int(chosen.y)), kSlideTime);
        mChosenCell = sInvalidElement;
        mFocusBlock = sInvalidElement;
    }
    returnTargetElementToCell();
}

// Enlarges only the given cell's block; the others go back to normal scale. A cell off the grid
// just resets them all.
void BlockGameBoardView::setNeighborBlocksForDockEffect(BlockGameData& data, onVector2 const& cell)
{
    resetAllBlockScalesToNormal(data);
    if (data.isBlockCoordinateInGrid(cell))
        data.getBlockAtLocation(cell).setTargetScale(1.5f);
}

void BlockGameBoardView::onBlockFinishedMoving()
{
    if (BlockGameModel* model = findModel())
        model->blockSwapped();
}

void BlockGameBoardView::singleTapBlockAt(onVector2 const& point)
{
    BlockGameModel* model = findModel();
    if (!model)
        return;
    unsigned row = 0, column = 0;
    getRowAndColumnUnderPoint(point, row, column);
    // The bounds come first, so isBlockEmpty is asked only about cells on the board. Taps on empty
    // cells do not reach the model.
    if (column < mColumns && row < mRows && !model->getBlockGameData()->isBlockEmpty(int(column), int(row)))
        model->singleTapBlock(int(column), int(row));
}

void BlockGameBoardView::doubleTapBlockAt(onVector2 const& point)
{
    BlockGameModel* model = findModel();
    if (!model)
        return;
    unsigned row = 0, column = 0;
    getRowAndColumnUnderPoint(point, row, column);
    if (column < mColumns && row < mRows && !model->getBlockGameData()->isBlockEmpty(int(column), int(row)))
        model->doubleTapBlock(int(column), int(row));
}

void BlockGameBoardView::swipeStartedAt(onVector2 const& first, onVector2 const& second)
{
    mSwipeStart1 = first;
    mSwipeStart2 = second;
}

void BlockGameBoardView::swipeMovedTo(onVector2 const& first, onVector2 const& second)
{
    float const dy1 = std::trunc(first.y - mSwipeStart1.y);
    float const dy2 = std::trunc(second.y - mSwipeStart2.y);
    // The mean of both fingers' vertical steps in blocks, halved once more and with its sign
    // turned. With a block size of 40, two steps of -40 give 80 * 0.5 / 40 * 0.5 = 0.5 blocks.
    float const blocks = (dy1 + dy2) * -0.5f / float(mBlockSize) * 0.5f;
    if (BlockGameModel* model = findModel())
        model->swipedPartialBlockDistance(blocks);
    // The starts move along with each call, so the model receives steps and not the whole
    // distance. The part of a pixel cut off by trunc is not carried over.
    mSwipeStart1 = first;
    mSwipeStart2 = second;
}
