#pragma once
// STAND-IN: replaced by the puzzle engine's popping and matching.
// The matches found in one step. Stand-in until the board engine is built: just the list.

#include "Game/Block/BlockInstanceMatch.h"

#include <vector>

class MatchedBlocks
{
public:
    std::vector<BlockInstanceMatch> mMatches;
};
