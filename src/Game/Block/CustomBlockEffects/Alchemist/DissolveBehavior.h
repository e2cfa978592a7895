#pragma once
// How a block reached by the alchemist's orb pops: for its pop delay it is eaten away by a
// growing hole with a rim in the block's colour, then it goes without the normal explosion or
// pop sound. Saved with its block (under "popBehavior"); it has no fields of its own.

#include "Game/BlockGame/Generic/IPoppingBehavior.h"

class AnimationDescriptor;

class DissolveBehavior : public IPoppingBehavior
{
public:
    ON_DECLARE_RTTI

    DissolveBehavior();
    explicit DissolveBehavior(ISerializer* serializer);

    void onStartPopping(onVector2 const& cell, BlockGameView* view, BlockGameData* data) const override;
    // Nothing: the dissolve was the pop.
    void onPop(onVector2 const&, BlockGameView*, BlockGameData*) const override {}
    bool shouldPopInstantly() const override { return false; }
    void serialize(ISerializer* serializer) override;

    static onPointer<AnimationDescriptor const> const& getDissolveMask() { return sDissolveMask; }
    static onPointer<AnimationDescriptor const> const& getBorder() { return sBorder; }
    static int getDissolveSoundCount() { return sDissolveSoundCount; }

private:
    static void _initSprites();

    static inline onPointer<AnimationDescriptor const> sDissolveMask;
    static inline onPointer<AnimationDescriptor const> sBorder;
    static inline int sDissolveSoundCount = 0;
};
