/*
 * Draws a random block type by weight. Two lists run side by side, the type at an index owning the
 * frequency at that index, and a draw walks their running sum on a scale of 100000 until it
 * reaches the random number. The walk expects frequencies that sum to about 1, so after
 * setFrequency the caller has to run normalizeAllFrequencies for the draw to follow the new
 * weights.
 */
#include "Game/Block/BlockSetWithFrequencies.h"

#include <cstdlib>

BlockSetWithFrequencies::BlockSetWithFrequencies(std::vector<onPointer<BlockData const>> const& blockSet,
                                                 std::vector<float> frequencies)
    : mBlockSet(blockSet), mFrequencies(std::move(frequencies))
{}

BlockSetWithFrequencies::BlockSetWithFrequencies(BlockSetWithFrequencies const& other)
    : onSmartObject(other), mBlockSet(other.mBlockSet), mFrequencies(other.mFrequencies)
{}

onPointer<BlockData const> BlockSetWithFrequencies::getBlockByTypeId(int typeId) const
{
    for (auto const& type : mBlockSet)
        if (type->getUniqueBlockTypeIdentifier() == typeId)
            return type;
    return onPointer<BlockData const>();
}

onPointer<BlockData const> BlockSetWithFrequencies::getRandomBlockType() const
{
    return getBlockTypeForRandomNumber(std::rand() % 100000);
}

onPointer<BlockData const> BlockSetWithFrequencies::getBlockTypeForRandomNumber(int r) const
{
    int sum = 0;
    // The lists have equal length; never index past the members should they not.
    std::size_t const count = mFrequencies.size() < mBlockSet.size() ? mFrequencies.size() : mBlockSet.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Two rounded single-precision steps (the build forbids contracting them into one).
        float const share = mFrequencies[i] * 100000.0f;
        float const runningTotal = static_cast<float>(sum) + share;
        sum = static_cast<int>(runningTotal);
        // With frequencies 0.25 and 0.75 the sums are 25000 and 100000, so r = 25000 still gives
        // member 0 and r = 25001 gives member 1.
        if (r <= sum)
            return mBlockSet[i];
    }
    return mBlockSet.empty() ? onPointer<BlockData const>() : mBlockSet.front();
}

// Frequencies 2, 0 and 6 add up to 8 and become 0.25, 0 and 0.75.
void BlockSetWithFrequencies::normalizeAllFrequencies()
{
    float total = 0.0f;
    for (float frequency : mFrequencies)
        if (frequency > 0.0f)
            total += frequency;
    if (!(total > 0.0f))
        return;
    for (float& frequency : mFrequencies)
        if (frequency > 0.0f)
            frequency = frequency / total;
}

onPointer<BlockData const> BlockSetWithFrequencies::getEmptyBlock() const
{
    // This rests on list order alone: whoever builds the set has to put the empty type last.
    return mBlockSet.empty() ? onPointer<BlockData const>() : mBlockSet.back();
}

void BlockSetWithFrequencies::setFrequency(unsigned int typeId, float frequency)
{
    for (std::size_t i = 0; i < mBlockSet.size() && i < mFrequencies.size(); ++i)
        if (static_cast<unsigned int>(mBlockSet[i]->getUniqueBlockTypeIdentifier()) == typeId)
            mFrequencies[i] = frequency;
}
