// The last seen news time at today's times (1.8e9 s, where a float steps by 128 s): what the save
// file's float field holds, what such a field written by an earlier build stands for, and the
// comparison that decides whether an item has been seen.

#include "Game/Ticker/LastSeenTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double const kDecember2026 = 1797000017.0; // Dec 11, 2026 14:40:17 UTC

TEST(LastSeenTime, StoredFloatIsTheNearestAndNothingSeenStaysTheLowest)
{
    struct Case
    {
        double seconds;
        float stored;
    } const cases[] = {
        {kDecember2026, 1797000064.0f}, // 47 s later: why the float alone is not enough
        {1796999999.0, 1796999936.0f},  // 63 s earlier
        {1300000000.0, 1300000000.0f},  // a multiple of the step stays
        {1000.0, 1000.0f},
        {LastSeenTime::kNothingSeen, std::numeric_limits<float>::lowest()},
        {-1e300, std::numeric_limits<float>::lowest()},
        {1e300, std::numeric_limits<float>::max()},
    };
    for (auto const& c : cases)
        EXPECT_EQ(LastSeenTime::asStoredFloat(c.seconds), c.stored) << std::fixed << c.seconds;
}

TEST(LastSeenTime, AFloatOfAnEarlierBuildCoversEveryTimeThatRoundsToIt)
{
    // Every whole second of a few steps around today: the time a build saved as a float alone
    // still counts as seen when read back, and the first second that rounds higher does not.
    for (double t = kDecember2026 - 300; t <= kDecember2026 + 300; ++t) {
        float const stored = static_cast<float>(t);
        double const latest = LastSeenTime::latestTimeStoredAs(stored);
        ASSERT_TRUE(LastSeenTime::isSeen(t, latest)) << std::fixed << t;
        ASSERT_EQ(static_cast<float>(latest), stored) << std::fixed << t;
        double const firstAbove = std::floor(latest) + 1;
        ASSERT_NE(static_cast<float>(firstAbove), stored) << std::fixed << t;
        ASSERT_FALSE(LastSeenTime::isSeen(firstAbove, latest)) << std::fixed << t;
    }
    EXPECT_EQ(LastSeenTime::latestTimeStoredAs(std::numeric_limits<float>::lowest()), LastSeenTime::kNothingSeen);
    EXPECT_EQ(LastSeenTime::latestTimeStoredAs(std::numeric_limits<float>::quiet_NaN()), LastSeenTime::kNothingSeen);
}

TEST(LastSeenTime, SeenMeansNotNewerToTheSecond)
{
    struct Case
    {
        double item;
        double lastSeen;
        bool seen;
    } const cases[] = {
        {kDecember2026, kDecember2026, true}, // the item seen last
        {kDecember2026 - 1, kDecember2026, true},
        {kDecember2026 + 1, kDecember2026, false}, // one second later, the same float
        {kDecember2026, LastSeenTime::kNothingSeen, false},
        {0.0, LastSeenTime::kNothingSeen, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(LastSeenTime::isSeen(c.item, c.lastSeen), c.seen) << std::fixed << c.item << " " << c.lastSeen;
}

} // namespace
