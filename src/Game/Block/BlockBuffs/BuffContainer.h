#pragma once
// The buffs of one block or one cell, held by value by its owner. It activates, ticks, expires,
// draws and applies its buffs, removes them when the block settles or all at once, and saves
// them. It holds at most one buff of each concrete class: adding a second one re-applies the
// held one instead. A copy shares the buff objects of its source. Game thread only.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

#include <vector>

class BlockGameData;
class BlockGameView;
class BlockInstanceDescriptor;
class IBlockGameEventListener;
class ISerializer;
class MatchedBlocks;

class BuffContainer
{
public:
    BuffContainer() = default;

    // Re-applies a held buff of the same class (the new one is dropped), or appends the buff and,
    // once the container is active, activates it at once.
    void addBuff(onPointer<IBlockGameBuff> buff, onPointer<BlockGameData> data, int column, int row);
    // The first tick activates every held buff; then each buff ticks, and an expired one is
    // deactivated and removed within the same tick.
    void tick(float dt, onPointer<BlockGameData> data, int column, int row);
    void applyBuffsOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped, MatchedBlocks& matches,
                                 IBlockGameEventListener* listener) const;
    void renderBuffsBefore(onPointer<BlockGameView> view, int column, int row) const;
    void renderBuffsAfter(onPointer<BlockGameView> view, int column, int row) const;
    // Deactivates and removes the buffs that end when their block settles.
    void removeBuffsOnBlockSettled(onPointer<BlockGameData> data, int column, int row);
    // Deactivates and removes every buff, front first; the active flag stays.
    void removeAllBuffsNow(onPointer<BlockGameData> data, int column, int row);

    unsigned int getNumBuffs() const { return static_cast<unsigned int>(mBuffs.size()); }
    // The buff at the index; an index at or past the count throws std::out_of_range.
    onPointer<IBlockGameBuff> getBuff(unsigned int index) const { return mBuffs.at(index); }
    std::vector<onPointer<IBlockGameBuff>> const& getBuffs() const { return mBuffs; }
    bool isActive() const { return mActive; }

    // "buffs" / "buff": the buffs polymorphically, in order. The active flag is not saved, so a
    // restored container activates its buffs again at its first tick. On reading, entries of an
    // unknown or foreign class, buffs that are not intact and second buffs of a class are dropped.
    void serialize(ISerializer* serializer);

private:
    std::vector<onPointer<IBlockGameBuff>> mBuffs;
    bool mActive = false;
};
