#pragma once
// Uncovers the screen: black from opaque to clear over the duration, fastest at the start.

#include "Graphics/ITransitionBehavior.h"

class FadeFromBlack : public ITransitionBehavior
{
public:
    explicit FadeFromBlack(float duration) : mDuration(duration), mTimeRemaining(duration) {}

    void tick(float dt) override;
    bool isComplete() override { return mTimeRemaining <= 0.0f; }
    void render() override;

    float getAlpha() const;
    float getTimeRemaining() const { return mTimeRemaining; }

private:
    float mDuration;
    float mTimeRemaining;
};
