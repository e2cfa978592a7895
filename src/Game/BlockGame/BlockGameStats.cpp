/*
 * Saves the three counters by key and merges two sets of them.
 */
#include "Game/BlockGame/BlockGameStats.h"

#include "Kernel/IO/ISerializer.h"

#include <algorithm>

void BlockGameStats::serialize(ISerializer* serializer)
{
    serializer->io("highest_multiplier", mHighestMultiplier);
    serializer->io("largest_combo", mLargestCombo);
    serializer->io("most_blocks_popped_in_chain", mMostBlocksPoppedInChain);
}

// The result can mix two games: multiplier 3 and chain 10 here against 2 and 12 in other give 3
// and 12.
void BlockGameStats::updateWithStatsIfBetter(BlockGameStats const& other)
{
    mHighestMultiplier = std::max(mHighestMultiplier, other.mHighestMultiplier);
    mMostBlocksPoppedInChain = std::max(mMostBlocksPoppedInChain, other.mMostBlocksPoppedInChain);
    mLargestCombo = std::max(mLargestCombo, other.mLargestCombo);
}
