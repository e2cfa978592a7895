/*
 * Works out what each block of a clearing step is worth, as a score and as a resource amount.
 * adjustResourcesAndGetPoints finds a block's match through the index kept on the board; the total
 * it returns sums the resource amounts, while the scores leave only in the tuples.
 */
#include "Game/BlockGame/ScoreCalculator.h"
#include "Math/onMath.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"

float ScoreCalculator::adjustResourcesForBlock(BlockInstanceDescriptor const& block, BlockInstanceMatch const& match,
                                               onPointer<BlockGameData> board)
{
    if (!block.mBlockType)
        return 0.0f;
    if (block.mBlockType->isBlockWild())
        return numToolBlocksToReceivePerActualBlockPopped;
    float const c = match.getChainLength();
    float const v = float(block.mBlockType->getBaseBlockValue());
    float const m = board->getGlobalMultiplier(block.mBlockType->getUniqueBlockTypeIdentifier());
    // Chain 2, base value 3, global multiplier 1.5 and pop multiplier 2 give (2 + 4.5) x 2 = 13.
    return (c + v * m) * block.mPopMultiplier;
}

int ScoreCalculator::adjustResourcesAndGetPoints(MatchedBlocks const& matched, onPointer<BlockGameData> board,
                                                 std::vector<ScoreTuple>& out)
{
    out.reserve(out.size() + matched.getNumBlocksInAllMatches());
    int total = 0;
    for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const& d = matched.getBlockAcrossMatches(i);
        unsigned int const index = board->getBlockAtLocation(int(d.mColumn), int(d.mRow)).getMatchIndex();
        // A block whose index names no match still gets a zero tuple, so that tuples and blocks
        // stay in step for the caller.
        if (index >= matched.getNumMatches()) {
            out.push_back(ScoreTuple{0.0f, 0.0f});
            continue;
        }
        BlockInstanceMatch const& match = matched.getMatch(index);
        float const r = adjustResourcesForBlock(d, match, board);
        float const v = d.mBlockType ? float(d.mBlockType->getBaseBlockValue()) : 0.0f;
        // Base value 3 at chain 2 scores 3 + 2 x 3 = 9; the multipliers play no part.
        float const s = v + match.getChainLength() * v;
        // Fractions are lost at each step: two amounts of 1.5 give 1 and then 2, not 3.
        total = onMath::SATURATED<int>(float(total) + r);
        out.push_back(ScoreTuple{s, r});
    }
    return total;
}
