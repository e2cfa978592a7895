/*
 * Moves a block type name and an amount to or from a serializer and, on reading, turns the name
 * into an id by way of the block catalogue.
 */
#include "Game/BlockAdjustmentDescriptor.h"

#include "Game/Block/BlockSetRepository.h"
#include "Kernel/IO/ISerializer.h"

namespace {
// The empty block's id, used when no catalogue is up.
constexpr int kAdjustmentEmptyBlockTypeId = 5;
} // namespace

int resolveBlockTypeName(std::string const& name)
{
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    if (!blocks)
        return kAdjustmentEmptyBlockTypeId;
    onPointer<BlockData const> type = blocks->getBlockWithName(name);
    if (!type)
        type = blocks->getEmptyBlock();
    return type ? type->getUniqueBlockTypeIdentifier() : kAdjustmentEmptyBlockTypeId;
}

BlockAdjustmentDescriptor::BlockAdjustmentDescriptor(ISerializer* serializer) { serialize(serializer); }

void BlockAdjustmentDescriptor::serialize(ISerializer* serializer)
{
    serializer->io("type", mBlockTypeName);
    serializer->io("amount", mAmount);
    // The id is not saved but worked out afresh from the name, so it follows the catalogue in use
    // at loading.
    if (serializer->isReading())
        mBlockTypeId = resolveBlockTypeName(mBlockTypeName);
}
