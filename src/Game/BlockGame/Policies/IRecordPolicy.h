/*
 * Offers hooks for ticks, saving, cleared blocks, multiplier and score changes, each with an empty
 * body. The recorder below overrides none of them, so calls to it have no effect.
 */
#pragma once
// Records a game; only the recorder that records nothing exists.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

class BlockGameData;
class ISerializer;
class MatchedBlocks;

class IRecordPolicy : public onSmartObject
{
public:
    virtual void tick(float, onPointer<BlockGameData>) {}
    virtual void serialize(ISerializer*) {}
    virtual void onBlocksCleared(MatchedBlocks const&, onPointer<BlockGameData>) {}
    virtual void onMultiplierChanged(unsigned int, unsigned int) {}
    virtual void onScoreChanged(float, float, unsigned int) {}
};

class NoRecordingRecordPolicy : public IRecordPolicy
{
};
