#pragma once
// STAND-IN: replaced by the puzzle engine's board data.
// The board data of one game. Stand-in until the board engine is built: the block-instance id
// counter reset and the type of a cell, which tests set directly.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"

#include <map>
#include <utility>

class BlockGameData : public onSmartObject
{
public:
    // A new board numbers its blocks from 0 again.
    BlockGameData() { BlockInstance::smBlockInstanceIdCounter = 0; }

    onPointer<BlockData const> getBlockTypeAtLocation(int column, int row) const
    {
        auto found = mTypes.find({column, row});
        return found == mTypes.end() ? onPointer<BlockData const>() : found->second;
    }
    void setBlockTypeAtLocation(int column, int row, onPointer<BlockData const> type) { mTypes[{column, row}] = type; }

private:
    std::map<std::pair<int, int>, onPointer<BlockData const>> mTypes;
};
