/*
 * Builds the orbs that popped blocks send to a counter, each from a look, a behaviour holding what
 * to credit and the counter's name. Score and resource orbs share one look helper and differ in
 * colour and texture.
 */
#include "Game/BlockGame/BlockGameView.h"

#include "Game/Block/BlockData.h"
#include "Game/BlockGame/Generic/OrbQueuedForPop.h"
#include "Game/BlockGame/Orbs/OrbBehaviors.h"

namespace {

// Orb and trail drawn additively; the glow layer has no picture of its own.
OrbDescriptor lookOf(onColor const& colour, char const* orbTexture)
{
    return OrbDescriptor(colour, orbTexture, kVyglBlendingAdditive, colour, "", VyglBlendingMode(0), colour,
                         "tex_resource_orb_blur", kVyglBlendingAdditive);
}

} // namespace

OrbQueuedForPop BlockGameView::createScoreOrb(float value, float chainLength)
{
    // Built on the first call and reused, since no part of it depends on the arguments.
    static OrbDescriptor const sScoreLook = lookOf(onColor(1.0f, 0.93f, 0.6f, 1.0f), "tex_generic_orb");
    return OrbQueuedForPop(sScoreLook, new OrbIncreaseScore(value, chainLength), "score");
}

// The block type must not be empty, as its colour and texture name are read directly.
OrbDescriptor BlockGameView::getResourceOrbDescriptor(onPointer<BlockData const> const& blockType)
{
    return lookOf(blockType->getAssociatedColor(), blockType->getOrbAssetName().c_str());
}

OrbQueuedForPop BlockGameView::createResourceOrb(onPointer<BlockData const> const& blockType, float amount)
{
    return OrbQueuedForPop(getResourceOrbDescriptor(blockType),
                           new OrbIncreaseResource(blockType->getUniqueBlockTypeIdentifier(), amount),
                           blockType->getUniqueName());
}
