#pragma once
// One match (a run of blocks found together) of a step: its index in the step's match list,
// whether it extends the chain, and its member blocks in the order added.

#include "Game/Block/BlockInstanceDescriptor.h"
#include "Math/onVector2.h"

#include <vector>

class BlockGameData;
class BlockInstance;

class BlockInstanceMatch
{
public:
    explicit BlockInstanceMatch(unsigned int matchIndex) : mMatchIndex(matchIndex) {}

    void setIsChainIncreasingMatch(bool increasing) { mIsChainIncreasingMatch = increasing; }
    bool isChainIncreasingMatch() const { return mIsChainIncreasingMatch; }
    unsigned int getMatchIndex() const { return mMatchIndex; }
    std::vector<BlockInstanceDescriptor> const& getMembers() const { return mMembers; }
    unsigned int getNumBlocks() const { return static_cast<unsigned int>(mMembers.size()); }
    // The board's chain length right after this match was cleared (kept in the first field).
    void setChainLength(float chainLength) { mExtraPointsPerBlock = chainLength; }
    float getChainLength() const { return mExtraPointsPerBlock; }

    // Takes every listed block that belongs to no earlier match of the step: marks it with this
    // match's index and adds a descriptor of its cell (multiplier 1, no own delay). A block shared
    // by two crossing runs stays with the first match.
    void populateFrom(std::vector<onVector2> const& positions, std::vector<BlockInstance*> const& blocks,
                      BlockGameData* data);

    float mExtraPointsPerBlock = 0.0f;

private:
    bool mIsChainIncreasingMatch = false;
    std::vector<BlockInstanceDescriptor> mMembers;
    unsigned int mMatchIndex;
};
