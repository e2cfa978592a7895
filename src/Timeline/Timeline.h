#pragma once
// A component that plays timed events: every event whose time is reached is activated, and
// the lasting ones are ticked and drawn each frame until they finish. Once every key frame
// has been reached and nothing is active, the timeline stops and rewinds; a stopped timeline
// answers false from its tick, so it must be started (playOrResume) before its first tick
// and leaves its container on the tick after it has finished.
//
// Saved in place by its owner (no scope or type of its own) and resumable mid-play. Key
// frames whose event cannot be rebuilt from a stream (events without a stored type of their
// own) are dropped when reading, so a restored timeline never holds an empty event.

#include "Common/onPointer.h"
#include "GameComponent/IGameComponent.h"
#include "Timeline/ITimelineEvent.h"

#include <cstddef>
#include <vector>

class Timeline : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    struct KeyFrame
    {
        float mTime = 0.0f;
        onPointer<ITimelineEvent> mEvent;
    };

    // Stopped at time 0, with room for that many key frames.
    explicit Timeline(unsigned int expectedKeyFrames);

    // Appends a key frame (times must not decrease) and moves the cursor back to the start;
    // frames already passed are skipped, not fired again.
    void addEventAt(float time, onPointer<ITimelineEvent> event);
    void playOrResume() { mIsPlaying = true; }

    void render() override;
    void serialize(ISerializer* serializer) override;

    // Activates the frames from the cursor whose time t satisfies from <= t < to.
    void activateKeyFramesBetween(float from, float to);
    // Drops active frames whose event is finished and ticks the others.
    void tickAndRemoveActiveFrames(float dt);

    float getElapsedTime() const { return mElapsedTime; }
    bool isPlaying() const { return mIsPlaying; }
    std::size_t getCursor() const { return mCursor; }
    std::vector<KeyFrame> const& getKeyFrames() const { return mKeyFrames; }
    std::vector<KeyFrame> const& getActiveFrames() const { return mActiveFrames; }

protected:
    bool nviTick(float dt) override;

private:
    void rebuildRunningState();

    float mElapsedTime = 0.0f;
    bool mIsPlaying = false;
    // Index of the first key frame not yet reached.
    std::size_t mCursor = 0;
    std::vector<KeyFrame> mKeyFrames;
    std::vector<KeyFrame> mActiveFrames;
};
