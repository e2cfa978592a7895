#pragma once
// The alchemist's pop: sends one orb from the alchemist's cell to every block the filter picks
// (every in-play block of the matched colours). An orb sets off backwards, slows, then homes on
// where its block was drawn; on arrival the block dissolves (DissolveBehavior) and pops with the
// given multiplier and delay. The step's matches are left as they are.

#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Math/onVector2.h"

#include <vector>

class ParticleSystem;

class BehaviorAlchemistPopped : public BlockBehavior
{
public:
    BehaviorAlchemistPopped(onPointer<BlockBehaviorFilter> filter, float popMultiplierBase, float popMultiplierPerLevel,
                            float popDelay)
        : BlockBehavior(filter), mPopMultiplierBase(popMultiplierBase), mPopMultiplierPerLevel(popMultiplierPerLevel),
          mPopDelay(popDelay)
    {}
    float getPopMultiplierBase() const { return mPopMultiplierBase; }
    float getPopMultiplierPerLevel() const { return mPopMultiplierPerLevel; }
    float getPopDelay() const { return mPopDelay; }

    void onExecute(MatchedBlocks& matches, std::vector<BlockInstanceDescriptor>& affected,
                   onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column, int row,
                   onPointer<CharacterDescriptor> character, int level) const override;

    // One orb from `start` (screen points) to the block in `cell` (column, row), already ticked once.
    onPointer<ParticleSystem> createAlchemistOrb(onVector2 const& start, onPointer<BlockGameView> view,
                                                 onPointer<BlockGameData> data, float popMultiplier,
                                                 onVector2 const& cell) const;

private:
    float mPopMultiplierBase;
    float mPopMultiplierPerLevel;
    float mPopDelay;
};
