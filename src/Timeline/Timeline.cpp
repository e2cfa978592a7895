/*
 * Plays key frames in order behind a cursor. Each tick advances the clock, activates the frames
 * the clock has passed and then ticks the active ones. An event still unfinished after its
 * activation has its frame copied to the active list, which render also walks. After reading a
 * stream, the cursor and the active list are worked out again from the stored times and finished
 * flags.
 */
#include "Timeline/Timeline.h"

#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(Timeline, IGameComponent);

Timeline::Timeline(unsigned int expectedKeyFrames) { mKeyFrames.reserve(expectedKeyFrames); }

void Timeline::addEventAt(float time, onPointer<ITimelineEvent> event)
{
    if (!event)
        return;
    mKeyFrames.push_back(KeyFrame{time, std::move(event)});
    mCursor = 0;
}

bool Timeline::nviTick(float dt)
{
    if (!mIsPlaying)
        return false;
    float const from = mElapsedTime;
    mElapsedTime += dt;
    // The window is half-open: going from 1.0 to 1.5, a frame at 1.0 fires now and one at 1.5 on
    // the next tick.
    activateKeyFramesBetween(from, mElapsedTime);
    tickAndRemoveActiveFrames(dt);
    // The key frames are kept, so playOrResume after this plays them all again.
    if (mCursor >= mKeyFrames.size() && mActiveFrames.empty()) {
        mCursor = 0;
        mElapsedTime = 0.0f;
        mIsPlaying = false;
    }
    return true;
}

void Timeline::activateKeyFramesBetween(float from, float to)
{
    while (mCursor < mKeyFrames.size()) {
        KeyFrame const& frame = mKeyFrames[mCursor];
        // Relies on times that do not decrease: the first frame not yet due ends the search.
        if (frame.mTime >= to)
            break;
        // Earlier frames are met here after addEventAt has reset the cursor; they are stepped over
        // without firing.
        if (frame.mTime >= from) {
            frame.mEvent->onActivated(0.0f);
            if (!frame.mEvent->isFinished())
                mActiveFrames.push_back(frame);
        }
        ++mCursor;
    }
}

void Timeline::tickAndRemoveActiveFrames(float dt)
{
    for (auto it = mActiveFrames.begin(); it != mActiveFrames.end();) {
        // Checked before the tick, so an event that finishes in its tick stays listed, and is
        // still drawn, until the next one.
        if (it->mEvent->isFinished()) {
            it = mActiveFrames.erase(it);
            continue;
        }
        it->mEvent->tick(dt);
        ++it;
    }
}

void Timeline::render()
{
    if (!mIsPlaying)
        return;
    for (KeyFrame const& frame : mActiveFrames)
        frame.mEvent->render();
}

void Timeline::serialize(ISerializer* serializer)
{
    serializer->io("elapsed_time", mElapsedTime);
    serializer->io("is_playing", mIsPlaying);
    {
        ISerializer::Scope series(serializer, "keys", true);
        unsigned int count = static_cast<unsigned int>(mKeyFrames.size());
        serializer->serializeNumElementsInScopeSeries(count);
        if (serializer->isReading()) {
            mKeyFrames.clear();
            mActiveFrames.clear();
            for (unsigned int i = 0; i < count; ++i) {
                ISerializer::Scope element(serializer, "key");
                KeyFrame frame;
                bool finished = false;
                serializer->io("time", frame.mTime);
                serializer->serializePolymorphic("event", frame.mEvent);
                serializer->io("isFinished", finished);
                // Events without a stored type of their own come back empty: drop their frames.
                if (!frame.mEvent)
                    continue;
                frame.mEvent->setFinished(finished);
                mKeyFrames.push_back(std::move(frame));
            }
        } else {
            for (KeyFrame& frame : mKeyFrames) {
                ISerializer::Scope element(serializer, "key");
                // Asked through the virtual method, so an instantaneous event is stored as
                // finished whether or not it has been reached.
                bool finished = frame.mEvent->isFinished();
                serializer->io("time", frame.mTime);
                serializer->serializePolymorphic("event", frame.mEvent);
                serializer->io("isFinished", finished);
            }
        }
    }
    // Needs both the elapsed time and the complete list of frames, so it comes last.
    if (serializer->isReading())
        rebuildRunningState();
}

void Timeline::rebuildRunningState()
{
    mActiveFrames.clear();
    mCursor = 0;
    while (mCursor < mKeyFrames.size()) {
        KeyFrame const& frame = mKeyFrames[mCursor];
        // Unfinished frames before the elapsed time are resumed: at 5 s, one from 3 s is activated
        // with 2 s elapsed. Finished ones are only passed. A frame exactly at the elapsed time is
        // left to the next tick, whose window includes its start.
        if (frame.mEvent->isFinished()) {
            if (frame.mTime >= mElapsedTime)
                break;
        } else {
            if (frame.mTime >= mElapsedTime)
                break;
            frame.mEvent->onActivated(mElapsedTime - frame.mTime);
            mActiveFrames.push_back(frame);
        }
        ++mCursor;
    }
}
