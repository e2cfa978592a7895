#pragma once
// A pop behaviour of a block type: what the type does when one of its blocks pops. It lets its
// filter (which may be empty) list the affected blocks, then runs its own action with that list.
// Behaviours hold no game state and are never saved; the block catalogue rebuilds them whenever
// a game mode wires the class powers.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BehaviorFilters/BlockBehaviorFilter.h"
#include "Game/Block/BlockInstanceDescriptor.h"

#include <vector>

class MatchedBlocks;
class BlockGameData;
class BlockGameView;
class CharacterDescriptor;

class BlockBehavior : public onSmartObject
{
public:
    BlockBehavior() = default;
    explicit BlockBehavior(onPointer<BlockBehaviorFilter> filter) : mFilter(filter) {}

    // Runs the behaviour for the block popped at (column, row) with the character's level for the
    // type. A block that ignores block behaviours runs nothing.
    void execute(MatchedBlocks& matches, onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column,
                 int row, onPointer<CharacterDescriptor> character, int level) const;

    onPointer<BlockBehaviorFilter> const& getFilter() const { return mFilter; }

    // The behaviour's own action; it may change the matches, and the pop pass sees the change.
    virtual void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                           onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                           onPointer<CharacterDescriptor> character, int level) const = 0;

private:
    onPointer<BlockBehaviorFilter> mFilter;
};
