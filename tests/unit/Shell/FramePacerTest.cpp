// Which passes of the game thread draw, on an injected clock: every pass while something
// animates, a still picture once, one pass per spacing while it changes slowly (input or a
// requested frame at once), with rests that never let the clock's frame time be cut short.

#include "Platform/FramePacer.h"

#include "GameComponent/IGameComponent.h"
#include "Kernel/Clock/Clock.h"

#include <gtest/gtest.h>

namespace {

constexpr float kEvery = 0.0f;
constexpr float kStill = IGameComponent::kNoFrameNeeded;
constexpr float kGlow = 0.05f;

} // namespace

TEST(FramePacer, DrawsWhatChangesAndAStillPictureOnce)
{
    struct Pass
    {
        double now;
        float spacing;
        bool urgent;
        bool draws;
    } const passes[] = {
        {0.000, kEvery, false, true},  {0.001, kEvery, false, true}, // animating: every pass
        {0.002, kStill, false, true},                                // its end
        {0.003, kStill, false, false},                               // still: drawn already
        {0.004, kStill, true, true},                                 // input: at once
        {0.005, kGlow, false, false},  {0.030, kGlow, false, false}, // glow: not before 0.004 + 0.05
        {0.054, kGlow, false, true},   {0.070, kGlow, false, false}, {0.1030, kGlow, false, false},
        {0.1040, kGlow, false, true},                                // due again, to the spacing
        {0.110, kGlow, true, true},                                  // input: at once
        {0.150, kGlow, false, false},  {0.160, kGlow, false, true},  // and the spacing counts from it
        {0.170, kEvery, false, true},                                // something else moves: at once
        {0.175, kGlow, false, true},                                 // and its end
        {0.180, kGlow, false, false},  {0.225, kGlow, false, true},
        {0.230, kStill, false, true},                                // the glow's end
        {0.240, kStill, false, false},
    };
    FramePacer pacer;
    for (Pass const& pass : passes)
        EXPECT_EQ(pacer.shouldDraw(pass.now, pass.spacing, pass.urgent), pass.draws)
            << "at " << pass.now << " with spacing " << pass.spacing;
}

TEST(FramePacer, AFixedStepClockDrawsEveryThirdStepOfASlowChange)
{
    // Sixty steps a second added up as a fixed-step clock does, with their rounding.
    FramePacer pacer;
    double now = 0.0;
    int drawn = 0;
    for (int step = 0; step < 120; ++step, now += 1.0 / 60.0)
        drawn += pacer.shouldDraw(now, kGlow, false) ? 1 : 0;
    EXPECT_EQ(drawn, 40);
}

TEST(FramePacer, RestsUntilTheNextFrameIsDueButTicksWithinTheClocksLongestFrame)
{
    FramePacer pacer;
    ASSERT_TRUE(pacer.shouldDraw(1.0, kGlow, false));
    // The frame took 10 ms: the next tick comes within the longest gap from this one.
    EXPECT_NEAR(pacer.restAfter(1.010), FramePacer::kLongestTickGap - 0.010, 1e-9);
    EXPECT_LT(FramePacer::kLongestTickGap, Clock::kMaxFrameTime);
    ASSERT_FALSE(pacer.shouldDraw(1.025, kGlow, false));
    EXPECT_NEAR(pacer.restAfter(1.026), 0.024, 1e-9) << "until the frame is due";
    ASSERT_FALSE(pacer.shouldDraw(1.045, kGlow, false)); // woken early
    EXPECT_NEAR(pacer.restAfter(1.045), 0.005, 1e-9);
    EXPECT_EQ(pacer.restAfter(1.080), 0.0) << "late: no rest";

    // No rest of its own while every frame is drawn or the picture is still.
    ASSERT_TRUE(pacer.shouldDraw(1.1, kEvery, false));
    EXPECT_EQ(pacer.restAfter(1.1), 0.0);
    ASSERT_TRUE(pacer.shouldDraw(1.2, kStill, false));
    EXPECT_EQ(pacer.restAfter(1.2), 0.0);
}
