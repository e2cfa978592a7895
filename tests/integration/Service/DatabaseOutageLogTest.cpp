// A database outage in the log: its beginning with the cause, a count at most once a minute while
// it lasts, its end; requests that started before it do not end it, nor those that get through
// while refusals go on.

#include "Service/Core/DatabaseOutageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OutageLogFixture
{
    double now = 1000;
    std::vector<std::string> lines;
    quelm::service::DatabaseOutageLog log{[this] { return now; },
                                          [this](std::string const& line) { lines.push_back(line); }};
};

} // namespace

TEST(DatabaseOutageLog, TellsTheBeginningACountAMinuteAndTheEnd)
{
    OutageLogFixture f;
    uint64_t const before = f.log.ticket();
    f.log.reached(before);
    EXPECT_TRUE(f.lines.empty()) << "no outage, nothing to tell";

    f.log.refused("connection to server failed: No such file or directory", f.log.ticket());
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0], "database unavailable: connection to server failed: No such file or directory; requests "
                          "are answered 503 until it is back");
    uint64_t const during = f.log.ticket();
    // A thousand refusals over 59 s: no line.
    for (int i = 0; i < 1000; ++i) {
        f.now += 0.059;
        f.log.refused("connection to server failed: No such file or directory", f.log.ticket());
    }
    EXPECT_EQ(f.lines.size(), 1u);
    // A request that began before the outage and ends in it does not end it.
    f.log.reached(before);
    EXPECT_EQ(f.lines.size(), 1u);
    // Past the minute: one count, then quiet again for a minute.
    f.now += 2;
    f.log.refused("server closed the connection unexpectedly", f.log.ticket());
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[1], "database still unavailable after 61 s: 1002 requests answered 503 since the last line "
                          "(server closed the connection unexpectedly)");
    f.now += 30;
    f.log.refused("server closed the connection unexpectedly", f.log.ticket());
    EXPECT_EQ(f.lines.size(), 2u);
    f.now += 60;
    f.log.refused("server closed the connection unexpectedly", f.log.ticket());
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[2], "database still unavailable after 2 min 31 s: 2 requests answered 503 since the last line "
                          "(server closed the connection unexpectedly)");

    f.now += 10;
    f.log.reached(during);
    ASSERT_EQ(f.lines.size(), 4u);
    EXPECT_EQ(f.lines[3], "database available again after 2 min 41 s; 1004 requests answered 503");
    f.log.reached(during);
    EXPECT_EQ(f.lines.size(), 4u) << "told once";
    // A request that was refused in the outage but tells of it only now begins no new one.
    f.log.refused("connection to server failed", during);
    EXPECT_EQ(f.lines.size(), 4u);

    // The next outage is told again, from its own start. While the server goes, some requests
    // still get through between refusals: the outage ends only once refusals have stopped.
    f.log.refused("connection to server failed", f.log.ticket());
    uint64_t const flapping = f.log.ticket();
    for (int i = 0; i < 10; ++i) {
        f.now += 0.2;
        f.log.reached(flapping);
        f.log.refused("connection to server failed", flapping);
    }
    EXPECT_EQ(f.lines.size(), 5u);
    f.now += 1.5;
    f.log.reached(flapping);
    ASSERT_EQ(f.lines.size(), 6u);
    EXPECT_EQ(f.lines[5], "database available again after 4 s; 11 requests answered 503");
}
