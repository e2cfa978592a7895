#pragma once
// Tells the log of a database outage without a line per refused request: once when it begins
// (with its cause), a count of the requests refused at most once a minute while it lasts, and
// once when it ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace quelm::service {

class DatabaseOutageLog
{
public:
    // `clock`: seconds (any origin). `write`: takes one finished log line.
    DatabaseOutageLog(std::function<double()> clock, std::function<void(std::string const&)> write);

    // Taken as a request starts, for refused() and reached(): requests that were under way while
    // the database went or came back tell nothing of its state now.
    uint64_t ticket() const { return mChanges.load(); }
    // A request was refused because the database could not be reached; `cause` is the engine's.
    // One that started in an outage that has ended since begins no new one.
    void refused(std::string const& cause, uint64_t ticket);
    // A request reached the database (whatever the answer). Only one that started after the
    // outage began, and came kQuietBeforeEnd after the last refusal, ends it: while a server goes
    // or comes back, some requests get through between refusals. Cheap when no outage is under
    // way.
    void reached(uint64_t ticket);

    // The least time between two counts.
    static constexpr double kCountInterval = 60;
    static constexpr double kQuietBeforeEnd = 1;

private:
    std::function<double()> mClock;
    std::function<void(std::string const&)> mWrite;
    std::mutex mMutex;
    // Read without the lock first: reached() runs for every request.
    std::atomic<bool> mOut{false};
    // Beginnings and ends of outages so far.
    std::atomic<uint64_t> mChanges{0};
    double mBegan = 0;
    double mLastLine = 0;
    double mLastRefusal = 0;
    uint64_t mRefusedSinceLine = 0;
    uint64_t mRefused = 0;
};

// "quelm-service: " and the text, on the standard error, as one line.
void writeServiceLogLine(std::string const& text);

} // namespace quelm::service
