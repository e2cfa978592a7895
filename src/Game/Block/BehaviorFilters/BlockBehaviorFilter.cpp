/*
 * Works out which board cells a popped block affects, in two ways. The type filter gathers the
 * block types from the matches that hold the popped cell and takes the blocks in play of those
 * types across the board. The direction filter looks for matched cells next to the popped one and
 * takes the column, the row or both through it. Both append to the caller's list without clearing
 * it.
 */
#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"

#include "Game/Block/BehaviorFilters/BlockFilterByMatchDirection.h"
#include "Game/Block/BehaviorFilters/BlockFilterByType.h"
#include "Game/Block/BlockData.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"

#include <algorithm>

// Adds to types without clearing it. If the popped cell lies in a match of red and in another of
// blue, both types are added; matches that do not hold the cell add nothing.
void BlockBehaviorFilter::getBlockTypesInMatchesWithInstigator(MatchedBlocks& matches, int column, int row,
                                                               std::vector<onPointer<BlockData const>>& types)
{
    for (unsigned int m = 0; m < matches.getNumMatches(); ++m) {
        std::vector<BlockInstanceDescriptor> const& members = matches.getMatch(m).getMembers();
        bool const holdsInstigator = std::any_of(members.begin(), members.end(), [&](BlockInstanceDescriptor const& d) {
            return int(d.mColumn) == column && int(d.mRow) == row;
        });
        if (!holdsInstigator)
            continue;
        for (BlockInstanceDescriptor const& d : members) {
            // Wild blocks give no type of their own: a match of red, wild, red yields red alone.
            if (!d.mBlockType || d.mBlockType->isBlockWild())
                continue;
            // Types are compared by pointer, so two BlockData objects count as different types
            // even if their contents agree.
            bool const known = std::any_of(types.begin(), types.end(), [&](onPointer<BlockData const> const& t) {
                return t.get() == d.mBlockType.get();
            });
            if (!known)
                types.push_back(d.mBlockType);
        }
    }
}

void BlockFilterByType::nviFilterAffectedBlocks(MatchedBlocks& matches, onPointer<BlockGameData> data, int column,
                                                int row, int, std::vector<BlockInstanceDescriptor>& affected)
{
    if (!data)
        return;
    std::vector<onPointer<BlockData const>> types;
    getBlockTypesInMatchesWithInstigator(matches, column, row, types);
    int const columns = data->getNumBoardColumns();
    int const rows = data->getNumBoardRows();
    // The types are distinct and a cell has one type, so this loop adds no cell twice. With no
    // types, as when the popped cell is in no match, nothing is added.
    for (onPointer<BlockData const> const& type : types)
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                if (data->getBlockAtLocation(c, r).isBlockInPlay() &&
                    data->getBlockTypeAtLocation(c, r).get() == type.get())
                    affected.emplace_back(unsigned(c), unsigned(r), type, 1.0f, -1.0f);
}

void BlockFilterByMatchDirection::nviFilterAffectedBlocks(MatchedBlocks& matches, onPointer<BlockGameData> data,
                                                          int column, int row, int,
                                                          std::vector<BlockInstanceDescriptor>& affected)
{
    // The grid test matters because the popped cell is looked up on the board next, before any
    // walk has checked its bounds.
    if (!data || !data->isBlockCoordinateInGrid(column, row))
        return;
    onVector2 const popped{float(column), float(row)};
    // The walks below start one step away, so the popped cell has to be added here.
    addIfNotPopping(affected, popped, *data);
    // Each axis is taken at most once. When the popped block sits in the middle of a horizontal
    // line, both its left and right neighbours are matched, but the row is walked only for the
    // first one found; a second walk would add its cells again.
    bool verticalTaken = false;
    bool horizontalTaken = false;
    for (unsigned int i = 0; i < matches.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const& d = matches.getBlockAcrossMatches(i);
        onVector2 const cell(float(d.mColumn), float(d.mRow));
        if (!verticalTaken && (cell == popped + BlockData::directionUp || cell == popped + BlockData::directionDown)) {
            addBlocksInDirectionIfNotPopping(popped, BlockData::directionUp, affected, *data);
            addBlocksInDirectionIfNotPopping(popped, BlockData::directionDown, affected, *data);
            verticalTaken = true;
        } else if (!horizontalTaken &&
                   (cell == popped + BlockData::directionLeft || cell == popped + BlockData::directionRight)) {
            addBlocksInDirectionIfNotPopping(popped, BlockData::directionLeft, affected, *data);
            addBlocksInDirectionIfNotPopping(popped, BlockData::directionRight, affected, *data);
            horizontalTaken = true;
        }
    }
}

// With mIncludeEmptyCells set, the cell is added whatever it holds; otherwise it must be filled
// with a block in play. There is no bounds check, so callers must pass a cell inside the grid.
void BlockFilterByMatchDirection::addIfNotPopping(std::vector<BlockInstanceDescriptor>& affected, onVector2 const& cell,
                                                  BlockGameData& data) const
{
    int const c = int(cell.x);
    int const r = int(cell.y);
    if (!mIncludeEmptyCells && (data.isBlockEmpty(c, r) || !data.getBlockAtLocation(c, r).isBlockInPlay()))
        return;
    affected.emplace_back(unsigned(c), unsigned(r), data.getBlockTypeAtLocation(c, r), 1.0f, -1.0f);
}

// Walks from the cell after from until the grid ends or a cell does not accept blocks. A cell that
// addIfNotPopping leaves out does not stop the walk, so blocks beyond a gap are still reached. The
// direction must not be zero, or the walk would never move on.
void BlockFilterByMatchDirection::addBlocksInDirectionIfNotPopping(onVector2 const& from, onVector2 const& direction,
                                                                   std::vector<BlockInstanceDescriptor>& affected,
                                                                   BlockGameData& data)
{
    // The grid test comes first, so isCellAcceptingBlocks is not asked about a cell off the board.
    for (onVector2 next = from + direction;
         data.isBlockCoordinateInGrid(int(next.x), int(next.y)) && data.isCellAcceptingBlocks(int(next.x), int(next.y));
         next = next + direction)
        addIfNotPopping(affected, next, data);
}
