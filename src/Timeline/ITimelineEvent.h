#pragma once
// An event that a Timeline plays at its time. Instantaneous events do their work when
// activated; lasting ones are ticked and drawn every frame until they report finished.

#include "Common/onSmartObject.h"

class ISerializer;

class ITimelineEvent : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    ITimelineEvent() = default;
    ~ITimelineEvent() override = default;

    virtual bool isFinished() const { return mIsFinished; }
    virtual void tick(float dt) = 0;
    virtual void render() = 0;
    virtual void serialize(ISerializer* serializer) {}

    // Starts the event: elapsed > 0 resumes it that many seconds after its time (a restored
    // timeline), otherwise it starts fresh.
    void onActivated(float elapsed);

    // A restored timeline puts back the flag it saved.
    void setFinished(bool finished) { mIsFinished = finished; }

protected:
    virtual void nviOnActivated() = 0;
    virtual void nviOnActivatedWithElapsedTime(float elapsed) { nviOnActivated(); }

    bool mIsFinished = false;
};

// An event that does all its work when activated: always finished, nothing to tick or draw.
class ITimelineEventInstantaneous : public ITimelineEvent
{
public:
    ON_DECLARE_RTTI

    bool isFinished() const override { return true; }
    void tick(float) override {}
    void render() override {}
};
