#pragma once
// Points and resource amounts of one clearing step.

#include "Common/onPointer.h"

#include <vector>

class BlockGameData;
class BlockInstanceDescriptor;
class BlockInstanceMatch;
class MatchedBlocks;

struct ScoreTuple
{
    float mScore;
    float mResource;
};

class ScoreCalculator
{
public:
    // A wild block yields this amount whatever the chain.
    static constexpr float numToolBlocksToReceivePerActualBlockPopped = 1.0f;

    // One tuple per block of the step; the total of the resource amounts, truncated after each
    // addition.
    static int adjustResourcesAndGetPoints(MatchedBlocks const& matched, onPointer<BlockGameData> board,
                                           std::vector<ScoreTuple>& out);
    // (chain + base value x global multiplier) x pop multiplier; 1 for a wild block.
    static float adjustResourcesForBlock(BlockInstanceDescriptor const& block, BlockInstanceMatch const& match,
                                         onPointer<BlockGameData> board);
};
