#pragma once
// STAND-IN: replaced by the puzzle engine's BlockGameStats (same path, same fields).
// The best chain achievements of a game: highest multiplier reached when a chain ended, most
// blocks of chain-increasing matches in one chain, most blocks cleared in one step.

#include <algorithm>

class BlockGameStats
{
public:
    // Each counter becomes the larger of the two, independently.
    void updateWithStatsIfBetter(BlockGameStats const& other)
    {
        mHighestMultiplier = std::max(mHighestMultiplier, other.mHighestMultiplier);
        mMostBlocksPoppedInChain = std::max(mMostBlocksPoppedInChain, other.mMostBlocksPoppedInChain);
        mLargestCombo = std::max(mLargestCombo, other.mLargestCombo);
    }

    unsigned int mHighestMultiplier = 1;
    unsigned int mMostBlocksPoppedInChain = 0;
    unsigned int mLargestCombo = 0;
};
