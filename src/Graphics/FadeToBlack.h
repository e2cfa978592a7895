#pragma once
// Covers the screen with black that grows from clear to opaque over the duration, fastest at
// the start.

#include "Graphics/ITransitionBehavior.h"

class FadeToBlack : public ITransitionBehavior
{
public:
    explicit FadeToBlack(float duration) : mDuration(duration), mTimeRemaining(duration) {}

    void tick(float dt) override;
    bool isComplete() override { return mTimeRemaining <= 0.0f; }
    void render() override;

    // The black's alpha at this point of the fade.
    float getAlpha() const;
    float getTimeRemaining() const { return mTimeRemaining; }

private:
    float mDuration;
    float mTimeRemaining;
};
