/*
 * Closes one grid cell to falling blocks for a limited time. Activation locks the cell, and the
 * tick that uses up the time opens it and reports the end; the container then calls onDeactivated,
 * which gives clones of the stored buffs to the blocks queued behind the cell. A restored zone
 * also locks its cell from a tick.
 */
#include "Game/Block/BlockBuffs/CellBuffNoFallZone.h"

#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Kernel/IO/ISerializer.h"

#include <cmath>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(CellBuffNoFallZone, IBlockGameBuff);

namespace {

// Hand-out buffs of a restored zone are read one level deep: a zone saved inside a zone's list
// (never written by the game) is read without a list of its own, so damaged data cannot nest
// zones without end.
thread_local int tReadingDepth = 0;

// Closes or opens the cell in both directions, so a block inside stays put and none enters.
// Coordinates off the board are ignored.
void freeze(BlockGameData& data, int column, int row, bool frozen)
{
    if (!data.isBlockCoordinateInGrid(column, row))
        return;
    BlockGridCell& cell = data.getCellAtLocation(column, row);
    cell.setCanBlockFallInto(!frozen);
    cell.setCanBlockFallOut(!frozen);
}

} // namespace

CellBuffNoFallZone::CellBuffNoFallZone(float duration) : mFullDuration(duration), mRemaining(duration) {}

// The flag is set here because serialize neither writes nor reads it; only loaded zones and their
// copies start with it.
CellBuffNoFallZone::CellBuffNoFallZone(ISerializer* serializer) : mLockAgain(true) { serialize(serializer); }

CellBuffNoFallZone::CellBuffNoFallZone(CellBuffNoFallZone const* other)
    : IBlockGameBuff(other), mFullDuration(other->mFullDuration), mRemaining(other->mRemaining),
      mLockAgain(other->mLockAgain)
{
    // Cloned, so that two zones do not share the state of their hand-out buffs.
    for (onPointer<IBlockGameBuff> const& buff : other->mBuffsForBlockedBlocks)
        mBuffsForBlockedBlocks.push_back(buff->clone());
}

void CellBuffNoFallZone::addBuffThatAppliesToBlockedBlocksWhenDeactivated(onPointer<IBlockGameBuff> buff)
{
    if (buff)
        mBuffsForBlockedBlocks.push_back(buff);
}

void CellBuffNoFallZone::onActivated(onPointer<BlockGameData> data, int column, int row)
{
    if (data)
        freeze(*data, column, row, true);
}

bool CellBuffNoFallZone::tick(float dt, onPointer<BlockGameData> data, int column, int row)
{
    mRemaining -= dt;
    if (mRemaining > 0.0f) {
        // Runs once, on the first tick that has board data and time left; without data the flag
        // stays set for a later tick.
        if (mLockAgain && data) {
            freeze(*data, column, row, true);
            mLockAgain = false;
        }
        return false;
    }
    // Happens before the container calls onDeactivated, so the walk there starts with the cell
    // already open.
    if (data)
        freeze(*data, column, row, false);
    return true;
}

void CellBuffNoFallZone::onDeactivated(onPointer<BlockGameData> data, int column, int row)
{
    if (mBuffsForBlockedBlocks.empty() || !data)
        return;
    // Walk the stack against the fall; a board has at most columns × rows blocks to visit.
    int const limit = data->getNumBoardColumns() * data->getNumBoardRows();
    int c = column;
    int r = row;
    // Only a holder for the query's answer; the loop reads the position of the found block from
    // it.
    BlockInstanceDescriptor behind(0, 0, nullptr, 1.0f, -1.0f);
    // Each block found becomes the next place to ask about, which follows the queue back from the
    // cell. The limit, 63 on a board of 7 by 9, ends the walk even if the falls form a ring.
    for (int visited = 0; visited < limit && data->getBlockThatWantsToFallIntoLocation(c, r, behind); ++visited) {
        c = int(behind.mColumn);
        r = int(behind.mRow);
        BlockInstance& block = data->getBlockAtLocation(c, r);
        for (onPointer<IBlockGameBuff> const& buff : mBuffsForBlockedBlocks)
            block.getBuffs().addBuff(buff->clone(), data, c, r);
    }
}

void CellBuffNoFallZone::serialize(ISerializer* serializer)
{
    serializer->io("remaining", mRemaining);
    serializer->io("full_duration", mFullDuration);
    serializeBaseFields(serializer);
    if (serializer->isReading()) {
        // Damaged times end the zone at its first tick.
        if (std::isnan(mRemaining))
            mRemaining = 0.0f;
        if (std::isnan(mFullDuration))
            mFullDuration = 0.0f;
    }
    // The outer zone reads at depth 0 and raises it to 1 for its list; a zone inside that list
    // sees 1 and returns here with its own list empty.
    if (serializer->isReading() && tReadingDepth > 0)
        return;
    ++tReadingDepth;
    serializer->serializePolymorphic("hand_out_buffs", "buff", mBuffsForBlockedBlocks);
    --tReadingDepth;
    // Copying and handing out call clone on each entry without a null check, so empty entries must
    // go now.
    if (serializer->isReading())
        std::erase_if(mBuffsForBlockedBlocks,
                      [](onPointer<IBlockGameBuff> const& buff) { return !buff || !buff->isIntact(); });
}

void CellBuffNoFallZone::renderBefore(onPointer<BlockGameView>, int, int) {}

void CellBuffNoFallZone::renderAfter(onPointer<BlockGameView>, int, int) {}

bool CellBuffNoFallZone::applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor&, MatchedBlocks&)
{
    return false;
}

// Restarts the time: 1 s left of 5 s becomes 5 s. The new zone is dropped by the container along
// with its hand-out buffs.
void CellBuffNoFallZone::onBuffReapplied(onPointer<BlockGameData>, int, int) { mRemaining = mFullDuration; }
