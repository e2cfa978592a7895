#pragma once
// A black band about a horizontal line, darkest on the line: it grows over the expand time,
// stays full until the collapse start time and shrinks back over the expand time. It has no
// stored type of its own, so a saved timeline cannot rebuild it.

#include "Timeline/ITimelineEvent.h"

class EventExpandLinearGradient : public ITimelineEvent
{
public:
    EventExpandLinearGradient(float expandTime, float collapseStartTime, float centreLineY, float fullHalfHeight);

    void tick(float dt) override;
    void render() override;

    float getFraction() const { return mFraction; }

protected:
    void nviOnActivated() override;

private:
    float mUpperStartLine;
    float mFullHalfHeight;
    float mExpandTime;
    float mCollapseStartTime;
    float mTime = 0.0f;
    float mFraction = 0.0f;
};
