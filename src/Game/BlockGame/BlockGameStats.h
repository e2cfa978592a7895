#pragma once
// The best chain achievements of a game: highest multiplier reached when a chain ended, most
// blocks of chain-increasing matches in one chain, most blocks cleared in one step.

class ISerializer;

class BlockGameStats
{
public:
    // Arena ghosts' form: "highest_multiplier", "largest_combo", "most_blocks_popped_in_chain".
    void serialize(ISerializer* serializer);
    // Each counter becomes the larger of the two, independently.
    void updateWithStatsIfBetter(BlockGameStats const& other);

    unsigned int mHighestMultiplier = 1;
    unsigned int mMostBlocksPoppedInChain = 0;
    unsigned int mLargestCombo = 0;
};
