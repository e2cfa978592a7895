#pragma once
// The blocks that pop in one step and the matches they form: every run of three or more of one
// kind in a row or column, runs sharing a block joined into one match, plus blocks told to pop
// on this step and iron blocks next to popping ones. Lives for one step; its destruction takes
// the match index off every listed block.

#include "Common/onPointer.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/Block/BlockInstanceMatch.h"
#include "Math/onVector2.h"

#include <vector>

class BlockGameData;

class MatchedBlocks
{
public:
    explicit MatchedBlocks(onPointer<BlockGameData> data);
    ~MatchedBlocks();
    MatchedBlocks(MatchedBlocks const&) = delete;
    MatchedBlocks& operator=(MatchedBlocks const&) = delete;

    void discoverAllNormalMatches() { discoverMatches(); }
    void discoverMatches();
    bool isPartOfThreeSome(int x, int y, onVector2* outA, onVector2* outB) const;
    // Adds one block as a match of its own (the middle argument is not used).
    void addBlock(BlockInstanceDescriptor const& descriptor, unsigned int, int matchIndex);
    void checkIfNeighborShouldPop(onVector2 const& pos);
    void buildMatchFromBlocks(std::vector<onVector2> const& positions);
    int discoverMatchIndex(std::vector<onVector2> const& positions) const;

    unsigned int getNumMatches() const { return static_cast<unsigned int>(mMatches.size()); }
    BlockInstanceMatch& getMatch(unsigned int i) { return mMatches[i]; }
    BlockInstanceMatch const& getMatch(unsigned int i) const { return mMatches[i]; }
    unsigned int getNumBlocksInAllMatches() const { return static_cast<unsigned int>(mBlocks.size()); }
    BlockInstanceDescriptor& getBlockAcrossMatches(unsigned int i) { return mBlocks[i]; }
    BlockInstanceDescriptor const& getBlockAcrossMatches(unsigned int i) const { return mBlocks[i]; }
    onPointer<BlockGameData> const& getBoard() const { return mBoard; }

    // Listed blocks back to Movable and no match, lists emptied.
    void eraseAllMatches();
    // Listed blocks back to no match (statuses kept).
    void cleanupAllMatches();

private:
    std::vector<BlockInstanceDescriptor> mBlocks;
    std::vector<BlockInstanceMatch> mMatches;
    onPointer<BlockGameData> mBoard;
};
