/*
 * Changes a cell's held block together with the type stored beside it, so that the two stay in
 * step. The cell's own flags and buffs move only by the separate transfer, and its chain count
 * stays put in both cases.
 */
#include "Game/BlockGame/BlockGridCell.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Kernel/IO/ISerializer.h"

#include <utility>

namespace {

onPointer<BlockData const> catalogueEmptyType()
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    // Without a catalogue the new cell's block is built on an empty type pointer.
    return catalogue ? catalogue->getEmptyBlock() : nullptr;
}

} // namespace

BlockGridCell::BlockGridCell() : mCurrentBlock(catalogueEmptyType()) {}

void BlockGridCell::setBlockType(onPointer<BlockData const> type)
{
    mBlockType = type;
    mCurrentBlock = BlockInstance(type);
}

void BlockGridCell::changeBlockType(onPointer<BlockData const> type)
{
    mBlockType = type;
    mCurrentBlock.changeType(type);
}

// Nothing compares the two arguments, so the caller must pass the type that belongs to the block.
void BlockGridCell::setCurrentBlock(BlockInstance const& block, onPointer<BlockData const> type)
{
    mCurrentBlock = block;
    mBlockType = type;
}

void BlockGridCell::swapCellBlocks(BlockGridCell& a, BlockGridCell& b)
{
    std::swap(a.mCurrentBlock, b.mCurrentBlock);
    std::swap(a.mBlockType, b.mBlockType);
}

void BlockGridCell::takeOwnershipOfTransferableData(BlockGridCell& other)
{
    mCanBlockFallOut = other.mCanBlockFallOut;
    mCanBlockFallInto = other.mCanBlockFallInto;
    mBuffs = other.mBuffs;
    other.mCanBlockFallOut = true;
    other.mCanBlockFallInto = true;
}

void BlockGridCell::tick(float dt, onPointer<BlockGameData> board, int x, int y) { mBuffs.tick(dt, board, x, y); }

void BlockGridCell::serializeType(onPointer<BlockData const> type, ISerializer* serializer)
{
    // When writing, the type argument is ignored.
    if (serializer->isReading())
        mBlockType = type;
    // The braces close the buff scope before the chain count, which is therefore stored beside the
    // buffs and not among them.
    mCurrentBlock.serialize(serializer);
    {
        ISerializer::Scope buffs(serializer, "cell_buffs");
        mBuffs.serialize(serializer);
    }
    serializer->io("chain_ref_count", mChainingReferences);
}
