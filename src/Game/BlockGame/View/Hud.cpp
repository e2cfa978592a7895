// The heads-up display with its cross-fade, and the pause button.
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/GlowingButtonUIWidget.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Graphics/Rendering/vygl.h"

#include <algorithm>

void IBlockGameHud::renderBackgroundHud()
{
    if (mPrevious)
        mPrevious->nviRenderBackgroundHud(1.0f - mProgress);
    nviRenderBackgroundHud(mProgress);
}

void IBlockGameHud::renderForegroundHud()
{
    if (mPrevious)
        mPrevious->nviRenderForegroundHud(1.0f - mProgress);
    nviRenderForegroundHud(mProgress);
}

void IBlockGameHud::tick(float dt)
{
    if (mPrevious) {
        mPrevious->nviTick(dt);
        mElapsed += dt;
        mProgress = mDuration > 0.0f ? mElapsed / mDuration : 2.0f;
        if (mProgress > 1.0f)
            mPrevious = nullptr;
    }
    nviTick(dt);
}

void IBlockGameHud::transitionFrom(onPointer<IBlockGameHud> previous, float duration)
{
    mElapsed = 0.0f;
    mDuration = duration;
    mProgress = 0.0f;
    mPrevious = std::move(previous);
}

void DefaultBlockGameHud::nviRenderBackgroundHud(float alpha)
{
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (ns::Ref<Texture2D> texture = mBackground.get()) {
        // The frame drawn over it in this same frame hides it wholly inside the frame's opaque
        // parts, when the frame is drawn in full: the background is left out there.
        ns::Ref<Texture2D> frame = alpha >= 1.0f ? mForeground.get() : ns::Ref<Texture2D>();
        if (frame)
            texture->drawInRectWhereSeenThrough(cg::makeRect(0, 0, 320, 480), *frame);
        else
            texture->drawInRect(cg::makeRect(0, 0, 320, 480));
    }
    if (mView)
        mView->renderBackgroundHud(alpha);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DefaultBlockGameHud::nviRenderForegroundHud(float alpha)
{
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    // The frame is mostly the see-through window onto the board: only its visible parts are drawn.
    // Alpha blending, as the background layer counted on (the frame's opaque parts replace what
    // is under them).
    vyglBlendingSet(kVyglBlendingAlpha);
    if (ns::Ref<Texture2D> texture = mForeground.get())
        texture->drawVisiblePartsInRect(cg::makeRect(0, 0, 320, 480));
    if (mView)
        mView->renderForegroundHud(alpha);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

onVector2 GlowingButtonUIWidget::getDimensions() const
{
    ns::Ref<Texture2D> button = mButton.get();
    return button ? onVector2(button->contentSize().width, button->contentSize().height) : onVector2(0.0f, 0.0f);
}

void GlowingButtonUIWidget::tick(float dt)
{
    mGlowLevel += dt * 1.25f * mGlowDirection;
    if ((mGlowLevel > 1.0f && mGlowDirection > 0.0f) || (mGlowLevel < 0.0f && mGlowDirection < 0.0f))
        mGlowDirection = -mGlowDirection;
}

void GlowingButtonUIWidget::render(float alpha) const
{
    vyglBlendingSet(kVyglBlendingAdditive);
    float const g = std::clamp(mGlowLevel, 0.0f, 1.0f) * alpha;
    vyglColor4f(g, g, g, 1.0f);
    if (ns::Ref<Texture2D> glow = mGlow.get())
        glow->drawWithTopLeftPoint(cg::Point{mUpperLeft.x, mUpperLeft.y});
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    vyglBlendingSet(kVyglBlendingAlpha);
    if (ns::Ref<Texture2D> button = mButton.get())
        button->drawWithTopLeftPoint(cg::Point{mUpperLeft.x, mUpperLeft.y});
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
