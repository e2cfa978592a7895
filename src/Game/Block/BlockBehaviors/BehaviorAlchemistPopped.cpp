/*
 * Turns the filter's list of blocks into homing orbs that all leave from the popped cell.
 * onExecute works out the shared start point and multiplier, and createAlchemistOrb builds an orb
 * for one block and ties the two together through a listener. The view then receives the orb as an
 * effect component. Nothing pops here: the listener carries the multiplier and delay for the
 * arrival.
 */
#include "Game/Block/BlockBehaviors/BehaviorAlchemistPopped.h"

#include "Game/Block/BlockInstance.h"
#include "Game/Block/CustomBlockEffects/ClassPowerAssets.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Orbs/OrbBehaviors.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Math/onMath.h"

void BehaviorAlchemistPopped::onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>& affected,
                                        onPointer<BlockGameData> data, onPointer<BlockGameView> view, int column,
                                        int row, onPointer<CharacterDescriptor>, int level) const
{
    if (!data || !view)
        return;
    onVector2 const start = view->getGridCellStaticPosition(column, row);
    // With a base of 1.0 and 0.5 per level, level 3 gives 1.0 + 3 × 0.5 = 2.5, shared by every orb
    // of this pop.
    float const multiplier = mPopMultiplierBase + float(level) * mPopMultiplierPerLevel;
    // An entry off the grid yields a null orb and is skipped, and the remaining entries still get
    // theirs.
    for (BlockInstanceDescriptor const& entry : affected)
        if (onPointer<ParticleSystem> orb =
                createAlchemistOrb(start, view, data, multiplier, onVector2(float(entry.mColumn), float(entry.mRow))))
            view->addEffectComponent(onPointer<IGameComponent>(orb.get()), BlockGameView::kParticleLayerEffects);
}

onPointer<ParticleSystem> BehaviorAlchemistPopped::createAlchemistOrb(onVector2 const& start,
                                                                      onPointer<BlockGameView> view,
                                                                      onPointer<BlockGameData> data,
                                                                      float popMultiplier, onVector2 const& cell) const
{
    // The grid test must come before the block is read below, as the cell arrives as floats from a
    // list made elsewhere.
    if (!view || !data || !data->isBlockCoordinateInGrid(cell))
        return nullptr;
    static onRange<float> const sSpeedRange(50.0f, 100.0f);
    static onRange<float> const sAngularVelocityRange(360.0f, 540.0f);
    static onRange<float> const cgStartDegRange(-onMath::DEG_HALF_CIRCLE, onMath::DEG_HALF_CIRCLE);
    static onRange<float> const sStartScale(1.0f, 1.0f);
    static onRange<float> const sGrowthRange(3.5f, 3.5f);
    static onRange<float> const sLifeRange(0.0f, 0.0f);
    static onRange<float> const sFadeInRange(0.0f, 0.0f);
    static onRange<float> const sFadeOutRange(0.0f, 0.0f);
    static onRange<float> const sSizeRange(1.0f, 1.0f);

    BlockInstance& block = data->getBlockAtLocation(int(cell.x), int(cell.y));
    // The target is where the block is drawn now, which can differ from its cell's fixed position.
    // With start (100, 100) and target (160, 100), start - target is (-60, 0), which points away
    // from the block.
    onVector2 const target = view->getBlockCurrentPosition(int(cell.x), int(cell.y));
    // The orb sets off away from its block, slows under the drag and after a second is pulled
    // onto where the block was drawn when the orb was made.
    auto fountain = std::make_unique<ParticleInitializerFountain>(
        onColor::WHITE, sSpeedRange, start - target, 90.0f, 1500.0f, sAngularVelocityRange, cgStartDegRange,
        sStartScale, sGrowthRange, 1.0f, sLifeRange, sFadeInRange, sFadeOutRange, sSizeRange, target, 1.0f, 2.0f, 0.0f);
    // The particle system takes over the fountain here, so the local pointer is empty afterwards.
    onPointer<ParticleSystem> orb(new ParticleSystem(assetNamed<Texture2D>("tex_alchemist_orb"), 1, start, 0.01f, 1,
                                                     0.0f, std::move(fountain), true, kVyglBlendingAlpha, true));
    orb->setMotionBlurTexture(assetNamed<Texture2D>("tex_alchemist_orb_blur"), kVyglBlendingAlpha, onColor::INVALID);
    // The listener is given the block's unique id and not its cell, so the link does not depend on
    // the block staying in this cell.
    orb->setListener(new OrbDissolveBlock(block.getUniqueInstanceId(), popMultiplier, mPopDelay));
    // Saved with the game like every orb, so a block whose orb is in flight still dissolves.
    orb->setShouldSerialize(true);
    // Runs before the caller hands the orb to the view, so the orb has already been stepped once
    // when it is added.
    orb->tick(0.001f);
    return orb;
}
