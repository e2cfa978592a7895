#pragma once
// An orb waiting on a block for the block's next pop: its look, what it does on arrival and the
// heads-up display anchor it flies to (its sdbm hash: "score", or a block type's name).
// A plain value; copies share the behaviour.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSdbmHashedString.h"
#include "Game/BlockGame/Generic/IOrbBehavior.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Math/onColor.h"

// The look of an orb in three layers: orb, glow, motion blur.
struct OrbDescriptor
{
    OrbDescriptor() = default;
    OrbDescriptor(onColor const& c0, onRetainedPtr<NSString> t0, VyglBlendingMode b0, onColor const& c1,
                  onRetainedPtr<NSString> t1, VyglBlendingMode b1, onColor const& c2, onRetainedPtr<NSString> t2,
                  VyglBlendingMode b2)
        : mColors{c0, c1, c2}, mTextures{t0, t1, t2}, mBlending{b0, b1, b2}
    {}

    onColor mColors[3];
    onRetainedPtr<NSString> mTextures[3];
    VyglBlendingMode mBlending[3] = {};
};

class OrbQueuedForPop
{
public:
    OrbQueuedForPop(OrbDescriptor const& look, onPointer<IOrbBehavior> behaviour, char const* anchorName)
        : mLook(look), mBehavior(behaviour), mAnchor(anchorName)
    {}

    OrbDescriptor const& getOrbDescriptor() const { return mLook; }
    onPointer<IOrbBehavior> getBehavior() const { return mBehavior; }
    onSdbmHashedString getAnchorHashedNameSdbm() const { return mAnchor; }

private:
    OrbDescriptor mLook;
    onPointer<IOrbBehavior> mBehavior;
    onSdbmHashedString mAnchor;
};
