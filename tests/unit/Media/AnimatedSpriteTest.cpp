// Sprite-sheet playback: frame steps, overshoot, looping, holding and directions.

#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts loop notices and keeps the last user data, so a test can check both how often a loop was
// reported and that the sprite passed its own pointer on.
struct CountingObserver : IAnimationObserver
{
    int calls = 0;
    void* lastUserData = nullptr;
    void onAnimationHasLooped(AnimatedSprite&, AnimationDescriptor const&, void* userData) override
    {
        ++calls;
        lastUserData = userData;
    }
};

onPointer<AnimationDescriptor const> fourFrames(bool hold)
{
    return onPointer<AnimationDescriptor const>(new AnimationDescriptor("", 4, 1.0f, hold));
}

TEST(AnimationDescriptor, GridAndTimes)
{
    // Three rows of five make 15 cells for 14 frames, so the last cell is unused. 1.4 s / 14 gives
    // 0.1 s a frame.
    AnimationDescriptor d("tex_sheet", 3, 5, 14, 1.4f, false);
    EXPECT_EQ(d.getNumRows(), 3);
    EXPECT_EQ(d.getNumColumns(), 5);
    // The vector holds the column in x and the row in y: 7 % 5 = 2 and 7 / 5 = 1.
    EXPECT_EQ(d.getRowAndColumnOfFrame(7), onVector2(2, 1));
    EXPECT_FLOAT_EQ(d.getDurationOfOneFrame(), 0.1f);
    EXPECT_EQ(d.getFrameAtTime(0.25f), 2);
    EXPECT_EQ(d.getFrameAtTime(1.45f), 0); // wrapped
    // With hold set, a time past the end stays on the last frame instead of wrapping.
    EXPECT_EQ(AnimationDescriptor("", 4, 1.0f, true).getFrameAtTime(5.0f), 3);
    // A sheet without duration has no frame at any time, and -1 says so.
    EXPECT_EQ(AnimationDescriptor("", 4, 0.0f, false).getFrameAtTime(0.0f), -1);
    AnimationDescriptor oneRow("x", 6, 1.0f, false);
    EXPECT_EQ(oneRow.getNumRows(), 1);
    EXPECT_EQ(oneRow.getNumColumns(), 6);
}

TEST(AnimatedSprite, LoopsAndTellsObserverOnce)
{
    AnimatedSprite sprite;
    CountingObserver observer;
    int userData = 0;
    sprite.mObserver = &observer;
    sprite.mUserData = &userData;
    sprite.changeDescriptor(fourFrames(false), 1.0f, AnimatedSprite::kForward);
    // The starting frame is recorded before the first tick, so four ticks give five entries; the
    // fourth wraps to 0 and causes the one notice.
    std::vector<int> frames{sprite.getCurrentFrame()};
    for (int i = 0; i < 4; ++i) {
        sprite.tick(0.25f);
        frames.push_back(sprite.getCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(observer.lastUserData, &userData);
}

TEST(AnimatedSprite, OvershootSkipsFramesWithoutCarrying)
{
    AnimatedSprite sprite;
    CountingObserver observer;
    sprite.mObserver = &observer;
    sprite.changeDescriptor(fourFrames(false), 1.0f, AnimatedSprite::kForward);
    // 0.6 s covers two frames of 0.25 s with 0.1 s left over. The remainder is dropped: the
    // countdown starts again at 0.25, not at 0.15.
    sprite.tick(0.6f);
    EXPECT_EQ(sprite.getCurrentFrame(), 2);
    EXPECT_FLOAT_EQ(sprite.getCountdown(), 0.25f);
    EXPECT_EQ(observer.calls, 0);
}

TEST(AnimatedSprite, HoldStopsOnLastFrameSilently)
{
    AnimatedSprite sprite;
    CountingObserver observer;
    sprite.mObserver = &observer;
    sprite.changeDescriptor(fourFrames(true), 1.0f, AnimatedSprite::kForward);
    // Three ticks reach frame 3; the other three show that it stays there and that no loop is
    // reported.
    for (int i = 0; i < 6; ++i)
        sprite.tick(0.25f);
    EXPECT_EQ(sprite.getCurrentFrame(), 3);
    EXPECT_TRUE(sprite.hasStoppedAtLastFrame());
    EXPECT_EQ(observer.calls, 0);
    // The same direction does not resume; another one does.
    sprite.setDirectionAndResumePlayback(AnimatedSprite::kForward);
    EXPECT_TRUE(sprite.hasStoppedAtLastFrame());
    sprite.setDirectionAndResumePlayback(AnimatedSprite::kBackward);
    EXPECT_FALSE(sprite.hasStoppedAtLastFrame());
}

TEST(AnimatedSprite, RandomDirectionNeverRepeatsAFrame)
{
    AnimatedSprite sprite;
    sprite.changeDescriptor(fourFrames(false), 1.0f, AnimatedSprite::kRandom);
    // If a draw could repeat a frame, one in four would, and 50 steps without a repeat would have
    // a chance below one in a million.
    for (int i = 0; i < 50; ++i) {
        const int before = sprite.getCurrentFrame();
        sprite.tick(0.25f);
        EXPECT_NE(sprite.getCurrentFrame(), before);
    }
    // One frame: nothing to jump to, and no endless draw.
    AnimatedSprite single;
    single.changeDescriptor(onPointer<AnimationDescriptor const>(new AnimationDescriptor("", 1, 1.0f, false)), 1.0f,
                            AnimatedSprite::kRandom);
    single.tick(2.0f);
    EXPECT_EQ(single.getCurrentFrame(), 0);
}

// Frames lasting whole numbers of 1/60 s ticks step on their last tick, so a sheet plays for
// exactly its duration on the fixed step.
TEST(AnimatedSprite, FramesOfWholeTicksStepOnTheirLastTick)
{
    struct Case
    {
        int frames;
        float duration;
    };
    // The frames last 15, 10, 6, 5 and 15 ticks. 1/60 has no exact float value, so the sum of the
    // ticks can fall just short of a frame's end; a step made one tick late would show in the
    // total.
    for (Case c : {Case{10, 2.5f}, Case{15, 2.5f}, Case{10, 1.0f}, Case{12, 1.0f}, Case{4, 1.0f}}) {
        AnimatedSprite sprite;
        CountingObserver observer;
        sprite.mObserver = &observer;
        sprite.changeDescriptor(
            onPointer<AnimationDescriptor const>(new AnimationDescriptor("", c.frames, c.duration, false)), 1.0f,
            AnimatedSprite::kForward);
        int ticks = 0;
        // The limit ends the loop if no notice ever comes; the longest case needs 150 ticks.
        while (observer.calls == 0 && ticks < 1000) {
            sprite.tick(1.0f / 60.0f);
            ++ticks;
        }
        // Adding 0.5 rounds to the nearest whole tick before the cast cuts the fraction off: 2.5 s
        // gives 150.
        EXPECT_EQ(ticks, int(c.duration * 60.0f + 0.5f)) << c.frames << " frames in " << c.duration << " s";
    }
}

} // namespace
