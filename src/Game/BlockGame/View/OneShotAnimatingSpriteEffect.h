#pragma once
// A sprite-sheet animation played once at a point, or on a cell of the board so that it moves
// with its block, optionally through a second animation used as a mask; it leaves its layer
// once both animations have passed their last frame. Not saved.

#include "GameComponent/IGameComponent.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

class BlockGameBoardView;

class OneShotAnimatingSpriteEffect : public IGameComponent, public IAnimationObserver
{
public:
    static inline onRTTI s_RTTI{"OneShotAnimatingSpriteEffect", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // `angle` in radians; `position` is a cell (column, row) when the effect follows the board.
    OneShotAnimatingSpriteEffect(onVector2 const& position, BlockGameBoardView* view,
                                 onPointer<AnimationDescriptor const> animation, float scale, float angle,
                                 onPointer<AnimationDescriptor const> maskAnimation, onColor const& colour,
                                 VyglBlendingMode blending, bool followsBoard);

    void render() override;
    void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor, void* userData) override;
    // The rising board moved its blocks: a board-following effect follows its block's cell.
    void onBoardShifted(onVector2 const& shiftInCells);

    bool isFinished() const { return mMainFinished && mMaskFinished; }
    onVector2 const& getPosition() const { return mPosition; }
    float getAngleInDegrees() const { return mAngle; }

protected:
    bool nviTick(float dt) override;

private:
    onColor mColour;
    VyglBlendingMode mBlending;
    AnimatedSprite mMain;
    bool mMainFinished = false;
    AnimatedSprite mMask;
    bool mHasMask = false;
    bool mMaskFinished = true;
    onVector2 mPosition;
    BlockGameBoardView* mView;
    bool mFollowsBoard;
    float mAngle;
};
