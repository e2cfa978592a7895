#pragma once
// The looks of a block type: its animations, the bundle pictures per block level and the draw
// scales. Immutable once built; several types share the same descriptor objects.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

#include <string>
#include <vector>

class BlockAnimationSet : public onSmartObject
{
public:
    using Descriptor = onPointer<AnimationDescriptor const>;

    // The glow file name is kept as given: callers pass text that lives for the whole run.
    BlockAnimationSet(Descriptor idle, std::vector<std::string> const& idleFilenamePerLevel, float idleScale,
                      Descriptor popping, float poppingScale, Descriptor resourceIcon,
                      std::vector<std::string> const& iconFilenamePerLevel, Descriptor glow, char const* glowFilename,
                      Descriptor chainChargeBuildup, Descriptor chainChargeLoop);

    Descriptor mIdle;
    Descriptor mPopping;
    Descriptor mResourceIcon;
    Descriptor mGlow;
    // Null for types without a chain charge.
    Descriptor mChainChargeBuildup;
    Descriptor mChainChargeLoop;
    std::vector<std::string> idleFilenamePerLevel;
    std::vector<std::string> iconFilenamePerLevel;
    char const* mGlowFilename;
    float mIdleScale;
    float mPoppingScale;
};
