#pragma once
// The buffs of one block or cell. Stand-in until the class powers are built: the list, the
// removal of buffs bound to settling, and the saved form; ticking does nothing yet.

#include "Common/onPointer.h"
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"
#include "Kernel/IO/ISerializer.h"

#include <algorithm>
#include <vector>

class BlockGameData;
class BlockInstanceDescriptor;
class IBlockGameEventListener;
class MatchedBlocks;

class BuffContainer
{
public:
    void tick(float, onPointer<BlockGameData>, int, int) {}
    // Lets every buff react to the pop of the described block (nothing here yet).
    void applyBuffsOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor const&, MatchedBlocks&,
                                 IBlockGameEventListener*)
    {}
    void removeBuffsOnBlockSettled(onPointer<BlockGameData>, int, int)
    {
        std::erase_if(mBuffs, [](onPointer<IBlockGameBuff> const& buff) { return buff->getRemoveOnceBlockSettles(); });
    }
    void serialize(ISerializer* serializer)
    {
        serializer->serializePolymorphic("buffs", "buff", mBuffs);
        // Entries of a kind that is not a buff are dropped on reading.
        std::erase_if(mBuffs, [](onPointer<IBlockGameBuff> const& buff) { return !buff; });
    }

    void addBuff(onPointer<IBlockGameBuff> buff) { mBuffs.push_back(buff); }
    std::vector<onPointer<IBlockGameBuff>> const& getBuffs() const { return mBuffs; }

private:
    std::vector<onPointer<IBlockGameBuff>> mBuffs;
};
