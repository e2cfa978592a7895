/*
 * Shows a pop as two masked one-shot sprites over a cell whose own block is hidden. The mask and
 * rim animations are static, built by whichever constructor runs first and shared by all
 * instances. The visible work happens in onStartPopping; after a restore, serialize only queues
 * assets, since there is no state to read.
 */
#include "Game/Block/CustomBlockEffects/Alchemist/DissolveBehavior.h"

#include "Game/Block/BlockData.h"
#include "Game/Block/CustomBlockEffects/ClassPowerAssets.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(DissolveBehavior, IPoppingBehavior);

DissolveBehavior::DissolveBehavior() { _initSprites(); }

DissolveBehavior::DissolveBehavior(ISerializer* serializer)
{
    _initSprites();
    serialize(serializer);
}

void DissolveBehavior::_initSprites()
{
    // The mask stands for both statics, as the two are set together below.
    if (sDissolveMask)
        return;
    // 20 frames in 5 columns and 4 rows (the descriptor takes rows first), once over 2.5 s.
    sDissolveMask = new AnimationDescriptor("tex_fx_pop_alchemist_hole", 4, 5, 20, 2.5f, false);
    sBorder = new AnimationDescriptor("tex_fx_pop_alchemist_hole_border", 4, 5, 20, 2.5f, false);
}

void DissolveBehavior::onStartPopping(onVector2 const& cell, BlockGameView* view, BlockGameData* data) const
{
    // The grid test comes before the type lookup, so a cell off the board never reaches
    // getBlockTypeAtLocation.
    if (!view || !data || !data->isBlockCoordinateInGrid(cell))
        return;
    onPointer<BlockData const> type = data->getBlockTypeAtLocation(int(cell.x), int(cell.y));
    if (!type)
        return;
    float const scale = type->getIdleDescriptorScale();
    float const angle = view->getBlockVisualAngle();
    // The block's own picture through the growing hole, then the hole's rim in its colour; the
    // cell itself is drawn empty meanwhile.
    view->addOneShotSpriteEffect(cell, type->getIdleDescriptor(), scale, angle, sDissolveMask, onColor::WHITE,
                                 kVyglBlendingAlpha, true, BlockGameView::kParticleLayerEffects);
    view->addOneShotSpriteEffect(cell, sBorder, scale, angle, sDissolveMask, type->getAssociatedColor(),
                                 kVyglBlendingAlpha, true, BlockGameView::kParticleLayerEffects);
    // Without this the whole block would stay visible behind its dissolving copy.
    view->drawBlockAsEmpty(cell);
    // Counts started dissolves, whether or not the sound is loaded or audible.
    ++sDissolveSoundCount;
    classpowers::playOnce(assetNamed<SoundEffect>("sfx_alchemist_dissolve"));
}

void DissolveBehavior::serialize(ISerializer* serializer)
{
    if (serializer->isReading())
        classpowers::queuePoppingAssetsOf("alchemist");
}
