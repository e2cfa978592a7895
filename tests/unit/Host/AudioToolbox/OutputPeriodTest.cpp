// How long the silent output's buffers are: short around a change, growing while the same
// sounds play on, short again at once when a sound comes or goes.

#include "Host/AudioToolbox/OutputPeriod.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kRate = 44100;

// Pulls steadily until `seconds` of audio have been pulled; answers the buffer sizes used.
std::vector<int> pullSteadily(audio::OutputPeriod& period, double seconds)
{
    std::vector<int> sizes;
    double pulled = 0;
    while (pulled < seconds) {
        const int frames = period.frames();
        sizes.push_back(frames);
        period.pulled(frames, false);
        pulled += double(frames) / kRate;
    }
    return sizes;
}

TEST(OutputPeriod, StaysShortForHalfASecondThenDoublesUpToTheLongest)
{
    audio::OutputPeriod period(kRate, 1024, 8192);
    const std::vector<int> sizes = pullSteadily(period, 2.0);
    // 22 short buffers make half a second (22 x 1024 = 22528 frames).
    for (size_t i = 0; i < 22; ++i)
        ASSERT_EQ(sizes[i], 1024) << i;
    EXPECT_EQ(sizes[22], 2048);
    EXPECT_EQ(sizes[23], 4096);
    EXPECT_EQ(sizes[24], 8192);
    for (size_t i = 25; i < sizes.size(); ++i)
        ASSERT_EQ(sizes[i], 8192) << i;
    EXPECT_EQ(period.frames(), period.longest());
}

TEST(OutputPeriod, AChangeOrANewSoundGoesBackToTheShortestAndWaitsAgain)
{
    struct Case
    {
        const char* name;
        void (*change)(audio::OutputPeriod&);
    };
    const Case cases[] = {
        {"a sound began or ended", [](audio::OutputPeriod& p) { p.pulled(p.frames(), true); }},
        {"a sound was added", [](audio::OutputPeriod& p) { p.restart(); }},
    };
    for (const Case& c : cases) {
        audio::OutputPeriod period(kRate, 1024, 8192);
        pullSteadily(period, 2.0);
        ASSERT_EQ(period.frames(), 8192) << c.name;
        c.change(period);
        EXPECT_EQ(period.frames(), 1024) << c.name;
        // The half second of steady sound is counted afresh.
        const std::vector<int> sizes = pullSteadily(period, 0.5);
        EXPECT_EQ(sizes.back(), 1024) << c.name;
        EXPECT_EQ(period.frames(), 2048) << c.name;
    }
}

TEST(OutputPeriod, ALongestShorterThanTheShortestIsTheShortest)
{
    audio::OutputPeriod period(kRate, 1024, 512);
    pullSteadily(period, 2.0);
    EXPECT_EQ(period.frames(), 1024);
    EXPECT_EQ(period.longest(), 1024);
}

} // namespace
