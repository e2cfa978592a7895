// How the board view shows the class mini-games' displays: the tap-to-pop and drag-to-swap
// states ask for their display when they start, pass the time left each playing tick and give
// the display shown before back when they end; a dropped block gets the illusionist's ripple.
#include "Assets/AssetRepository.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/Huds/BlockGameDragToSwapHud.h"
#include "Game/BlockGame/View/Huds/BlockGameTapToPopHud.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"

void BlockGameBoardView::showTapToPopHud(float fraction, float fadeTime)
{
    onPointer<IBlockGameHud> hud(new BlockGameTapToPopHud(this, onColor(0.0f, 0.0f, 0.0f, 0.6f),
                                                          assetNamed<Texture2D>("tex_hud_background"),
                                                          assetNamed<Texture2D>("tex_fx_pop_sorcerer_hud"), fraction));
    onPointer<IBlockGameHud> previous = setHud(hud, fadeTime);
    // A second mini-game started before the first gave its display back keeps the original.
    if (!mHudBeforeMiniGame)
        mHudBeforeMiniGame = previous;
}

void BlockGameBoardView::showDragToSwapHud(float fraction, float fadeTime)
{
    onPointer<IBlockGameHud> previous = setHud(new BlockGameDragToSwapHud(this, fraction), fadeTime);
    if (!mHudBeforeMiniGame)
        mHudBeforeMiniGame = previous;
}

void BlockGameBoardView::setMiniGameHudProgress(float fraction)
{
    if (auto* tap = onCheckedCast<BlockGameTapToPopHud>(mHud.get()))
        tap->setHudProgress(fraction);
    else if (auto* drag = onCheckedCast<BlockGameDragToSwapHud>(mHud.get()))
        drag->setHudProgress(fraction);
}

void BlockGameBoardView::endMiniGameHud(float fadeTime)
{
    if (!mHudBeforeMiniGame)
        return;
    setHud(mHudBeforeMiniGame, fadeTime);
    mHudBeforeMiniGame = nullptr;
}

void BlockGameBoardView::onMiniGameBlockDropped(onVector2 const& cell)
{
    if (unsigned(cell.x) < mColumns && unsigned(cell.y) < mRows)
        BlockGameDragToSwapHud::createRippleEffect(this, cell);
}

void BlockGameBoardView::addOneShotSpriteEffect(onVector2 const& cell,
                                                onPointer<AnimationDescriptor const> const& animation, float scale,
                                                float angle, onPointer<AnimationDescriptor const> const& mask,
                                                onColor const& colour, int blending, bool followsBlock,
                                                EParticleLayer layer)
{
    if (!animation || (followsBlock && (unsigned(cell.x) >= mColumns || unsigned(cell.y) >= mRows)))
        return;
    addEffectComponent(new OneShotAnimatingSpriteEffect(cell, this, animation, scale, angle, mask, colour,
                                                        VyglBlendingMode(blending), followsBlock),
                       layer);
}
