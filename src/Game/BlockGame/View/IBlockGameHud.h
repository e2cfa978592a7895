#pragma once
// The heads-up display of a block game: full-screen layers behind and in front of the board,
// swapped for another display with a cross-fade (the mini-games do). Counted, not a component.

#include "Assets/Asset.h"
#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Graphics/OpenGL/Texture2D.h"

class BlockGameBoardView;

class IBlockGameHud : public onSmartObject
{
public:
    static inline onRTTI s_RTTI{"IBlockGameHud", &onSmartObject::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    explicit IBlockGameHud(BlockGameBoardView* view) : mView(view) {}

    void renderBackgroundHud();
    void renderForegroundHud();
    void tick(float dt);
    void transitionFrom(onPointer<IBlockGameHud> previous, float duration);
    float getTransitionProgress() const { return mProgress; }
    bool hasPreviousHud() const { return bool(mPrevious); }

    virtual void nviRenderBackgroundHud(float alpha) = 0;
    virtual void nviRenderForegroundHud(float alpha) = 0;
    virtual void nviTick(float) {}

protected:
    BlockGameBoardView* mView;
    onPointer<IBlockGameHud> mPrevious;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    float mProgress = 1.0f;
};

// The modes' display: a background picture and a frame over the board, each covering the whole
// 320 x 480 screen (the frame drawn only where it is not see-through), with the view's own
// drawing of each layer.
class DefaultBlockGameHud : public IBlockGameHud
{
public:
    static inline onRTTI s_RTTI{"DefaultBlockGameHud", &IBlockGameHud::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    DefaultBlockGameHud(BlockGameBoardView* view, Asset<Texture2D> background, Asset<Texture2D> foreground)
        : IBlockGameHud(view), mBackground(std::move(background)), mForeground(std::move(foreground))
    {}

    void nviRenderBackgroundHud(float alpha) override;
    void nviRenderForegroundHud(float alpha) override;

private:
    Asset<Texture2D> mBackground;
    Asset<Texture2D> mForeground;
};
