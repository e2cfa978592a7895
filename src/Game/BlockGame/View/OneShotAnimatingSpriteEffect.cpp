/*
 * Plays a main animation through once, optionally with a second one bound as its mask. The
 * constructor makes the effect the observer of its sprites before it starts them, nviTick advances
 * them, and a sprite's end, reported through onAnimationHasLooped or read after the tick, sets
 * that sprite's finished flag. Once both flags are set, render draws nothing and the next tick
 * returns false.
 */
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"

#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Graphics/Rendering/vygl.h"

#include <numbers>

OneShotAnimatingSpriteEffect::OneShotAnimatingSpriteEffect(onVector2 const& position, BlockGameBoardView* view,
                                                           onPointer<AnimationDescriptor const> animation, float scale,
                                                           float angle,
                                                           onPointer<AnimationDescriptor const> maskAnimation,
                                                           onColor const& colour, VyglBlendingMode blending,
                                                           bool followsBoard)
    : mColour(colour), mBlending(blending), mPosition(position), mView(view), mFollowsBoard(followsBoard),
      mAngle(angle * 180.0f / std::numbers::pi_v<float>)
{
    mMain.mObserver = this;
    if (animation)
        mMain.changeDescriptor(animation, scale, AnimatedSprite::kForward);
    else
        mMainFinished = true;
    if (maskAnimation) {
        mMask.mObserver = this;
        mMask.changeDescriptor(maskAnimation, 1.0f, AnimatedSprite::kForward);
        mHasMask = true;
        // The flag starts out true, so an effect without a mask waits for the main animation
        // alone.
        mMaskFinished = false;
    }
}

bool OneShotAnimatingSpriteEffect::nviTick(float dt)
{
    if (isFinished())
        return false;
    mMain.tick(dt);
    if (mHasMask)
        mMask.tick(dt);
    // An animation that holds its last frame stops there without reporting a loop: its one
    // pass is over all the same.
    mMainFinished = mMainFinished || mMain.hasStoppedAtLastFrame();
    mMaskFinished = mMaskFinished || (mHasMask && mMask.hasStoppedAtLastFrame());
    return true;
}

void OneShotAnimatingSpriteEffect::onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const&, void*)
{
    if (&sprite == &mMask)
        mMaskFinished = true;
    else if (&sprite == &mMain)
        mMainFinished = true;
}

void OneShotAnimatingSpriteEffect::onBoardShifted(onVector2 const& shiftInCells)
{
    if (mFollowsBoard)
        mPosition += shiftInCells;
}

void OneShotAnimatingSpriteEffect::render()
{
    if (isFinished())
        return;
    vyglBlendingSet(mBlending);
    onVector2 p = mPosition;
    // The cell's place on screen is looked up at every draw, so the sprite keeps up with a moving
    // block.
    if (mFollowsBoard && mView)
        p = mView->getBlockCurrentPosition(int(mPosition.x), int(mPosition.y));
    vyglPushMatrix();
    // Shifting to p, turning and shifting back makes p the pivot; a bare rotation would swing the
    // sprite about the origin.
    vyglTranslatef(p.x, p.y, 0.0f);
    vyglRotatef(mAngle, 0.0f, 0.0f, 1.0f);
    vyglTranslatef(-p.x, -p.y, 0.0f);
    vyglColor4f(mColour.r, mColour.g, mColour.b, mColour.a);
    if (mHasMask)
        mMask.bindAsMaskTexture();
    mMain.renderFromCenterUsingDesciptorScale(p, 0);
    if (mHasMask)
        vyglClearMaskTexture();
    // Colour and blending are put back to plain white and alpha, so that this effect's tint does
    // not leak into whatever is drawn next.
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    vyglPopMatrix();
    vyglBlendingSet(kVyglBlendingAlpha);
}
