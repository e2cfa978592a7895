#pragma once
// Told about a buff that took part in a block's pop. The board data passes none today.

#include "Common/onPointer.h"

class BlockGameData;
class BlockInstanceDescriptor;
class IBlockGameBuff;
class MatchedBlocks;

class IBlockGameEventListener
{
public:
    virtual ~IBlockGameEventListener() = default;
    virtual void onBuffAppliedOnBlockPopped(onPointer<BlockGameData> data, BlockInstanceDescriptor& popped,
                                            MatchedBlocks& matches, onPointer<IBlockGameBuff> buff) = 0;
};
