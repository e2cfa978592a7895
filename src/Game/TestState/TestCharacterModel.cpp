/*
 * Fills a timeline at construction, starts it on initialisation and advances it on each tick; a
 * load also passes the restored state on to the sibling view.
 */
#include "Game/TestState/TestCharacterModel.h"

#include "Game/PuzzleAttackState/FindSibling.h"
#include "Game/TestState/TestCharacterView.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(TestCharacterModel, IGameComponent);

TestCharacterModel::TestCharacterModel() : mTimeline(new Timeline(kNumTimelineEvents))
{
    for (int i = 0; i < kNumTimelineEvents; ++i)
        mTimeline->addEventAt(float(i) * 0.001f, onPointer<ITimelineEvent>(new MockTimelineEvent(i)));
}

void TestCharacterModel::initializeWithComponents() { mTimeline->playOrResume(); }

bool TestCharacterModel::nviTick(float dt)
{
    // Once every event has fired the timeline stops; the model stays.
    mTimeline->tick(dt);
    return true;
}

void TestCharacterModel::serialize(ISerializer* serializer)
{
    serializer->io("position", mPosition);
    serializer->io("scale", mScale);
    serializer->io("state", mState);
    // The same io calls serve saving and loading, and only loading can have changed mState.
    if (!serializer->isReading())
        return;
    // Without a sibling view the loaded values simply stay in the model.
    if (TestCharacterView* view = findSibling<TestCharacterView>(*this))
        view->onCharacterStateChanged(TestCharacterModelState(mState));
}
