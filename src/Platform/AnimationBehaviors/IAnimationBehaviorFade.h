#pragma once
// Sets the view's alpha to the start value, then animates it to the end value (ease in-out).

#include "Platform/AnimationBehaviors/IAnimationBehavior.h"

class IAnimationBehaviorFade : public IAnimationBehavior
{
public:
    IAnimationBehaviorFade(float startAlpha, float endAlpha, float duration)
        : mStartAlpha(startAlpha), mEndAlpha(endAlpha), mDuration(duration)
    {}
    void apply(ui::View* view, UIOverlayController* overlay) override;

    float startAlpha() const { return mStartAlpha; }
    float endAlpha() const { return mEndAlpha; }
    float duration() const { return mDuration; }

private:
    float mStartAlpha;
    float mEndAlpha;
    float mDuration;
};
