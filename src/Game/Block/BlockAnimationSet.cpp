/*
 * Gathers the looks of a block type into one object, sharing the descriptors by pointer and
 * copying the file name lists.
 */
#include "Game/Block/BlockAnimationSet.h"

// A null glow name is swapped for a literal, so mGlowFilename is not null after construction.
BlockAnimationSet::BlockAnimationSet(Descriptor idle, std::vector<std::string> const& idleFiles, float idleScale,
                                     Descriptor popping, float poppingScale, Descriptor resourceIcon,
                                     std::vector<std::string> const& iconFiles, Descriptor glow,
                                     char const* glowFilename, Descriptor chainChargeBuildup,
                                     Descriptor chainChargeLoop)
    : mIdle(idle), mPopping(popping), mResourceIcon(resourceIcon), mGlow(glow), mChainChargeBuildup(chainChargeBuildup),
      mChainChargeLoop(chainChargeLoop), idleFilenamePerLevel(idleFiles), iconFilenamePerLevel(iconFiles),
      mGlowFilename(glowFilename ? glowFilename : ""), mIdleScale(idleScale), mPoppingScale(poppingScale)
{}
