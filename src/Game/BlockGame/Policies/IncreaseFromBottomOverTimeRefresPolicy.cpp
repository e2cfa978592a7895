/*
 * Raises the board by one row at intervals that shorten with the speed level. A disabled row waits
 * at the logical bottom; tick adds time until the interval is reached, then flags the board as
 * needing a refresh, and nviRefreshBlocks shifts the rows and fills a new waiting row. Turning the
 * device upside down swaps top and bottom and, if time has already built up, forces a different
 * refresh that shifts nothing but releases the waiting row. Rows, walk direction and orientation
 * change together, and the walk always leads from the top row to the bottom row.
 */
#include "Game/BlockGame/Policies/IncreaseFromBottomOverTimeRefresPolicy.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"
#include "Kernel/IO/ISerializer.h"

#include <cmath>

namespace {

constexpr float kSlowestInterval = 20.0f;
constexpr float kFastestInterval = 0.75f;
constexpr float kHighestLevel = 100.0f;

// Gives null for a missing view or one that does not scroll; the type check makes the cast valid.
BlockGameScrollableView* scrollable(BlockGameView* view)
{
    return view && view->IsA(&BlockGameScrollableView::s_RTTI) ? static_cast<BlockGameScrollableView*>(view) : nullptr;
}

} // namespace

IncreaseFromBottomOverTimeRefresPolicy::IncreaseFromBottomOverTimeRefresPolicy(onPointer<ITurnPolicy> turn,
                                                                               bool allowWildBlocks,
                                                                               unsigned int startingLevel)
    : IBlockRefreshPolicy(turn), mSpeedLevel(float(startingLevel)), mAllowWildBlocks(allowWildBlocks)
{}

// Blends linearly between the two limits: level 0 gives 20 s, level 50 gives 10.375 s and level
// 100 gives 0.75 s. The negated comparison below also catches NaN.
float IncreaseFromBottomOverTimeRefresPolicy::intervalForLevel(float level)
{
    float const t = level / kHighestLevel;
    float const interval = t * kFastestInterval + (1.0f - t) * kSlowestInterval;
    // Levels past 100 (reachable through level-ups) would give an interval of 0 or less: a
    // refresh every update and a division by zero in the visual offset. The top speed is kept.
    if (!(interval >= kFastestInterval))
        return kFastestInterval;
    return interval;
}

// Only orientations 1 and 2 move the rows; sideways ones keep the last setting.
void IncreaseFromBottomOverTimeRefresPolicy::notifyOfOrientation(UIDeviceOrientation o, onPointer<BlockGameData> data)
{
    if (o == 1) {
        if (mOrientation == 2)
            mRefreshForced = true;
        mTopRow = 0;
        mBottomRow = mRows - 1;
        mWalk = 1;
        mOrientation = 1;
    } else if (o == 2) {
        if (mOrientation == 1)
            mRefreshForced = true;
        mTopRow = mRows - 1;
        mBottomRow = 0;
        mWalk = -1;
        mOrientation = 2;
    }
    if (mRefreshForced) {
        // With time built up, the flip needs a refresh, and the waiting row must be made anew at
        // the other end. With none, the forced refresh is dropped.
        if (mTimeSinceLastRefresh > 0.0f) {
            mNextRowReady = false;
            if (data)
                data->setBoardNeedsRefresh(true);
        } else {
            mRefreshForced = false;
        }
    }
}

// The row count must be set before the orientation call, which derives the bottom row from it, and
// the time must be zero so that no forced refresh is left pending. With 10 rows, play takes place
// in rows 1 to 8.
void IncreaseFromBottomOverTimeRefresPolicy::startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view)
{
    mRows = data->getNumBoardRows();
    mTimeSinceLastRefresh = 0.0f;
    mBlocksOutSoFar = 0;
    notifyOfOrientation(1, data);
    for (int c = 0; c < data->getNumBoardColumns(); ++c) {
        data->setBlockStatusAtLocationToDisabled(c, mBottomRow);
        data->setGridCellAtLocationToDisallowBlocks(c, mTopRow);
        data->setGridCellAtLocationToDisallowBlocks(c, mBottomRow);
    }
    generateNextLine(*data, view.get());
}

// The new blocks stay disabled in the bottom row until a refresh brings them into play.
void IncreaseFromBottomOverTimeRefresPolicy::generateNextLine(BlockGameData& data, BlockGameView* view)
{
    for (int c = 0; c < data.getNumBoardColumns(); ++c) {
        onPointer<BlockData const> type =
            data.setBlockTypeAtLocationRandomlyWithoutThrees(c, mBottomRow, !mAllowWildBlocks);
        if (type)
            type->queueLoadPoppingAssets(false);
        data.setBlockStatusAtLocationToDisabled(c, mBottomRow);
        if (view)
            view->onBlockStateChanged(c, mBottomRow, false);
    }
}

void IncreaseFromBottomOverTimeRefresPolicy::tick(float dt, onPointer<BlockGameData> data,
                                                  onPointer<BlockGameView> view)
{
    // Time and warnings stand still until the forced refresh has been carried out.
    if (mRefreshForced)
        return;
    // Needed after a flip, which clears mNextRowReady; an ordinary refresh makes its next row
    // itself.
    if (data->isGridSettled() && !mNextRowReady) {
        mNextRowReady = true;
        generateNextLine(*data, view.get());
    }
    // The second playable row from the top: row 2 normally, or row 7 of 10 when upside down.
    int const warningRow = mTopRow + 2 * mWalk;
    for (int c = 0; c < data->getNumBoardColumns(); ++c) {
        if (data->isColumnFullAndMovable(c))
            continue;
        if (data->isBlockCoordinateInGrid(c, warningRow) && !data->isBlockEmpty(c, warningRow) &&
            data->areAllBlocksInColumnMovable(c))
            data->setColumnNeedsAttention(c, false);
        else
            data->setColumnDoesNotNeedAttention(c);
    }
    if (!data->areAnyBlocksPopping())
        adjustTimeElapsedSinceLastRefresh(dt, *data, view.get());
}

void IncreaseFromBottomOverTimeRefresPolicy::adjustTimeElapsedSinceLastRefresh(float d, BlockGameData& data,
                                                                               BlockGameView* view)
{
    // A block in the first playable row of any column stops the clock, since another shift would
    // push it into the top row.
    int const firstPlayable = mTopRow + mWalk;
    for (int c = 0; c < data.getNumBoardColumns(); ++c)
        if (!data.isBlockEmpty(c, firstPlayable))
            return;
    float const interval = intervalForLevel(mSpeedLevel);
    if (mNextRowReady) {
        mTimeSinceLastRefresh += d;
        if (interval <= mTimeSinceLastRefresh)
            data.setBoardNeedsRefresh(true);
    }
    // The visual offset follows the elapsed share: 5 s of a 20 s interval shows a quarter of
    // kRowOffset.
    float progress = mTimeSinceLastRefresh / interval;
    if (progress > 1.0f)
        progress = 1.0f;
    if (BlockGameScrollableView* scroll = scrollable(view))
        scroll->onVisualOffsetChanged(onVector2(0.0f, (mOrientation == 2 ? kRowOffset : -kRowOffset) * progress));
}

// Turns a swipe towards the logical top into time: half a row at a 20 s interval adds 10 s. This
// path does not go through the popping check in tick.
void IncreaseFromBottomOverTimeRefresPolicy::swipedPartialBlockDistance(float distance, onPointer<BlockGameData> data,
                                                                        onPointer<BlockGameView> view)
{
    if ((distance > 0.0f && mOrientation == 1) || (distance < 0.0f && mOrientation != 1))
        adjustTimeElapsedSinceLastRefresh(intervalForLevel(mSpeedLevel) * std::fabs(distance), *data, view.get());
}

void IncreaseFromBottomOverTimeRefresPolicy::nviRefreshBlocks(onPointer<BlockGameData> data,
                                                              onPointer<BlockGameView> view)
{
    if (!mRefreshForced)
        doRefreshWith(*data, view.get(), mTopRow, mBottomRow, mWalk);
    else
        doRefreshWith(*data, view.get(), mBottomRow, mTopRow, -mWalk);
}

void IncreaseFromBottomOverTimeRefresPolicy::doRefreshWith(BlockGameData& data, BlockGameView* view, int from, int to,
                                                           int step)
{
    BlockGameScrollableView* scroll = scrollable(view);
    mTimeSinceLastRefresh = 0.0f;
    // A flip is carried out as a flip with any view: turned into an ordinary shift (as once
    // for views that do not scroll) it ran the rows towards the old bottom, left the waiting
    // row's blocks in place and copied them into the row beside it, so they were on the board
    // twice. Only the folding of the visual offset needs a scrollable view.
    int const columns = data.getNumBoardColumns();
    if (!mRefreshForced) {
        for (int c = 0; c < columns; ++c) {
            // Copies away from the top, so each row is read before it is overwritten: 1 to 0, 2 to
            // 1, up to 9 to 8. The loop ends only at the row "to", so the step must lead there.
            for (int r = from + step;; r += step) {
                data.copyBlockStatus(c, r, c, r - step);
                if (view)
                    view->onBlockStateCopied(onVector2(float(c), float(r)), onVector2(float(c), float(r - step)));
                data.moveCellTransferableData(c, r, c, r - step);
                if (r == to)
                    break;
            }
        }
        if (view)
            view->onBoardShifted(onVector2(0.0f, float(-step)));
        // The former waiting row now lies one row further in and joins play.
        for (int c = 0; c < columns; ++c)
            data.setBlockStatusAtLocationToMovable(c, to - step);
    } else {
        // Each block takes over the current board offset, so that resetting it below does not make
        // the blocks jump.
        if (scroll)
            for (int c = 0; c < columns; ++c)
                for (int r = to; r != from; r -= step)
                    scroll->bakeBoardVisualOffsetIntoBlock(onVector2(float(c), float(r)));
        // Here "to" is the old bottom, now the logical top, so its waiting blocks are released in
        // place.
        for (int c = 0; c < columns; ++c)
            data.setBlockStatusAtLocationToMovable(c, to);
    }
    // Must be tested before the flag is cleared. After a flip, tick makes the row once the grid
    // has settled.
    if (!mRefreshForced)
        generateNextLine(data, view);
    mRefreshForced = false;
    if (scroll)
        scroll->onVisualOffsetChanged(onVector2(0.0f, 0.0f));
}

// Jumps of more than one level are exaggerated: speed 10 and level 14 give 15. Otherwise the speed
// rises by exactly 1, even if it is already above the given level.
void IncreaseFromBottomOverTimeRefresPolicy::onLevelUp(unsigned int level)
{
    float const d = float(level) - mSpeedLevel;
    if (d > 1.0f)
        mSpeedLevel += 1.25f * d;
    else
        mSpeedLevel += 1.0f;
}

void IncreaseFromBottomOverTimeRefresPolicy::onBlocksCleared(MatchedBlocks const& matched)
{
    mBlocksOutSoFar += int(matched.getNumBlocksInAllMatches());
}

// When reading, mRows must already hold the board's row count, because the loaded rows are checked
// against it.
void IncreaseFromBottomOverTimeRefresPolicy::serialize(ISerializer* s)
{
    s->io("timeSinceLastRefresh", mTimeSinceLastRefresh);
    s->io("numBlocksOutSoFar", mBlocksOutSoFar);
    s->io("orientation", mOrientation);
    s->io("shouldUpsideRefreshBeForced", mRefreshForced);
    s->io("currentSpeedLevel", mSpeedLevel);
    s->io("logicalTopRow", mTopRow);
    s->io("logicalBottomRow", mBottomRow);
    s->io("logicalWalkDirection", mWalk);
    if (s->isReading()) {
        // Rows and walk from a damaged save would index outside the board.
        if (mTopRow < 0 || mTopRow >= mRows || mBottomRow < 0 || mBottomRow >= mRows || (mWalk != 1 && mWalk != -1) ||
            mTopRow == mBottomRow) {
            mTopRow = 0;
            mBottomRow = mRows - 1;
            mWalk = 1;
            mOrientation = 1;
        }
        // A NaN or infinity would survive every later addition, so the value restarts from zero.
        if (!std::isfinite(mSpeedLevel))
            mSpeedLevel = 0.0f;
        if (!std::isfinite(mTimeSinceLastRefresh))
            mTimeSinceLastRefresh = 0.0f;
    }
}
