#pragma once
// Shakes the running game's board view when reached (duration, intensity, fade time, passed
// on unchanged). It has no stored type of its own, so a saved timeline cannot rebuild it.

#include "Timeline/ITimelineEvent.h"

class EventShakeBoard : public ITimelineEvent
{
public:
    EventShakeBoard(float duration, float intensity, float fadeTime)
        : mDuration(duration), mIntensity(intensity), mFadeTime(fadeTime)
    {}

    void tick(float) override {}
    void render() override {}

protected:
    void nviOnActivated() override;

private:
    float mDuration;
    float mIntensity;
    float mFadeTime;
};
