/*
 * Separates the required scoring work, which is handling cleared blocks, adjusting the score and
 * reporting totals, from optional events with empty bodies. Resources are returned by reference,
 * so an implementation must keep that vector as long as callers use it.
 */
#pragma once
// Keeps score, experience and collected resources.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

#include <vector>

class BlockGameData;
class BlockGameView;
class ISerializer;
class MatchedBlocks;

class IScorePolicy : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    virtual void serialize(ISerializer*) {}
    virtual void onBlocksCleared(MatchedBlocks const& matched, onPointer<BlockGameData> data,
                                 onPointer<BlockGameView> view) = 0;
    virtual void onGameOver() {}
    virtual void adjustCurrentScore(float points, float chainLength) = 0;
    virtual float getCurrentScore() const = 0;
    // One amount per block type id.
    virtual std::vector<float> const& getCollectedResources() const = 0;
    virtual void tick(float, onPointer<BlockGameData>) {}
};
