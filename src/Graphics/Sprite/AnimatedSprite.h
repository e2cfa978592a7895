#pragma once
// Plays one AnimationDescriptor: keeps the current frame and a countdown, is ticked and drawn
// by its owner on the game thread, and tells its observer when the animation passes its last
// frame. Never saved (owners rebuild sprites from their own state).

#include "Assets/Asset.h"
#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Graphics/Sprite/IAnimationObserver.h"
#include "Host/CoreGraphics/Geometry.h"
#include "Math/onVector2.h"

#include "Graphics/OpenGL/Texture2D.h"

class AnimatedSprite : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    enum Direction { kForward = 0, kBackward = 1, kRandom = 2 };

    AnimatedSprite();

    void changeDescriptor(onPointer<AnimationDescriptor const> descriptor, float drawScale, Direction direction);
    void tick(float dt);
    void stopAnimating() { mPlaying = false; }
    bool hasStoppedAtLastFrame() const { return !mPlaying; }
    void setDirectionAndResumePlayback(Direction direction);
    int getCurrentFrame() const { return mCurrentFrame; }
    Direction getCurrentDirection() const { return mDirection; }
    float getCountdown() const { return mCountdown; }

    float frameWidth() const;
    float frameHeight() const;
    cg::Rect getFrameRectAtPoint(onVector2 topLeft, float sx, float sy) const;
    cg::Rect getFrameRectAtCenterPoint(onVector2 centre, float sx, float sy) const;
    // The cell of the drawn frame in sheet pixels.
    cg::Rect getCurrentSourceRect(onVector2 scale) const;

    void renderFromCenter(onVector2 const& centre, onVector2 const& scale, int mirror) const;
    void renderFromCenter(onVector2 const& centre, float scale, int mirror) const;
    void renderFromCenterUsingDesciptorScale(onVector2 const& centre, int mirror) const;
    void render(onVector2 const& topLeft, onVector2 const& scale, int mirror) const;
    void render(onVector2 const& topLeft, float scale, int mirror) const;
    void bindAsMaskTexture() const;

    IAnimationObserver* mObserver = nullptr;
    void* mUserData = nullptr;

private:
    // The frame drawn: backward plays the cells from the last one.
    int drawnFrame() const;
    void draw(cg::Rect destination, int mirror) const;

    onPointer<AnimationDescriptor const> mDescriptor;
    Asset<Texture2D> mSheet;
    float mDrawScale = 1.0f;
    int mCurrentFrame = 0;
    float mCountdown = 0;
    bool mPlaying = false;
    Direction mDirection = kForward;
};
