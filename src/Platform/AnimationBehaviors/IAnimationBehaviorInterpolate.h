#pragma once
// A key-frame move of one layer key path from one value to another, then swinging about the
// target while the amplitude stays above the threshold, ending on the target. It lasts half
// the duration it is given.

#include "Platform/AnimationBehaviors/IAnimationBehavior.h"

#include <string>
#include <vector>

class IAnimationBehaviorInterpolate : public IAnimationBehavior
{
public:
    IAnimationBehaviorInterpolate(float fromValue, float toValue, float duration, std::string keyPath, float amplitude,
                                  float threshold, float decayFactor)
        : mFromValue(fromValue), mToValue(toValue), mDuration(duration), mKeyPath(std::move(keyPath)),
          mAmplitude(amplitude), mThreshold(threshold), mDecayFactor(decayFactor)
    {}
    void apply(ui::View* view, UIOverlayController* overlay) override;

    std::vector<float> keyFrameValues() const;
    // What the animation really lasts.
    float animationDuration() const { return 0.5f * mDuration; }
    std::string const& keyPath() const { return mKeyPath; }

private:
    float mFromValue;
    float mToValue;
    float mDuration;
    std::string mKeyPath;
    float mAmplitude;
    float mThreshold;
    float mDecayFactor;
};
