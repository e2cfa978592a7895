#pragma once
// Animates the view's frame to a new origin y (ease in-out), keeping x and size.

#include "Platform/AnimationBehaviors/IAnimationBehavior.h"

class IAnimationBehaviorSlideTo : public IAnimationBehavior
{
public:
    IAnimationBehaviorSlideTo(float targetY, float duration) : mTargetY(targetY), mDuration(duration) {}
    void apply(ui::View* view, UIOverlayController* overlay) override;

    float targetY() const { return mTargetY; }
    float duration() const { return mDuration; }

private:
    float mTargetY;
    float mDuration;
};
