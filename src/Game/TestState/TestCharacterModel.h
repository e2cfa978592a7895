#pragma once
// The test state's model: a position that a drag sets, a scale and a state, all saved with the
// game, and a timeline of 100,000 events that do nothing, one every millisecond from 0 to
// 99.999 s, which starts playing at the model's first tick.

#include "GameComponent/IGameComponent.h"
#include "Math/onVector2.h"
#include "Timeline/ITimelineEvent.h"
#include "Timeline/Timeline.h"

enum TestCharacterModelState { kTestCharacterModelStateInitial = 2 };

// A timeline event that only knows its index.
class MockTimelineEvent : public ITimelineEventInstantaneous
{
public:
    explicit MockTimelineEvent(int index) : mIndex(index) {}
    int getIndex() const { return mIndex; }

protected:
    void nviOnActivated() override {}

private:
    int mIndex;
};

class TestCharacterModel : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    static constexpr int kNumTimelineEvents = 100000;

    TestCharacterModel();

    void setPosition(onVector2 const& position) { mPosition = position; }
    onVector2 const& getPosition() const { return mPosition; }
    float getScale() const { return mScale; }
    int getState() const { return mState; }
    Timeline const& getTimeline() const { return *mTimeline; }

    // "position", "scale", "state"; reading tells the view of the state.
    void serialize(ISerializer* serializer) override;

protected:
    void initializeWithComponents() override;
    bool nviTick(float dt) override;

private:
    onVector2 mPosition;
    float mScale = 1.0f;
    int mState = kTestCharacterModelStateInitial;
    onPointer<Timeline> mTimeline;
};
