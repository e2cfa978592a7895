/*
 * Carries the two base fields through copying and saving; the same io call per key serves both
 * reading and writing.
 */
#include "Game/Block/BlockBuffs/IBlockGameBuff.h"

#include "Kernel/IO/ISerializer.h"

IBlockGameBuff::IBlockGameBuff(IBlockGameBuff const* other)
    : mInstanceTypeHash(other->mInstanceTypeHash), mRemoveOnceBlockSettles(other->mRemoveOnceBlockSettles)
{}

void IBlockGameBuff::serializeBaseFields(ISerializer* serializer)
{
    serializer->io("instance_type", mInstanceTypeHash);
    serializer->io("remove_once_block_settles", mRemoveOnceBlockSettles);
}
