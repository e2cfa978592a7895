#pragma once
// A key-frame bounce of one layer key path: the first value, then values swinging about the
// rest value with an amplitude that shrinks by the decay factor each step (while above 1).

#include "Platform/AnimationBehaviors/IAnimationBehavior.h"

#include <string>
#include <vector>

class IAnimationBehaviorBounce : public IAnimationBehavior
{
public:
    IAnimationBehaviorBounce(float firstValue, float restValue, float amplitude, float decayFactor, float duration,
                             std::string keyPath)
        : mFirstValue(firstValue), mRestValue(restValue), mAmplitude(amplitude), mDecayFactor(decayFactor),
          mDuration(duration), mKeyPath(std::move(keyPath))
    {}
    void apply(ui::View* view, UIOverlayController* overlay) override;

    std::vector<float> keyFrameValues() const;
    float duration() const { return mDuration; }
    std::string const& keyPath() const { return mKeyPath; }

private:
    float mFirstValue;
    float mRestValue;
    float mAmplitude;
    float mDecayFactor;
    float mDuration;
    std::string mKeyPath;
};
