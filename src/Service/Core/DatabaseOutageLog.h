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

    // A request was refused because the database could not be reached; `cause` is the engine's.
    void refused(std::string const& cause);
    // Taken as a request starts, for reached().
    uint64_t ticket() const { return mOutages.load(); }
    // A request reached the database (whatever the answer); `ticket` is the one it started with.
    // A request that started before the outage began does not end it. Cheap when no outage is
    // under way.
    void reached(uint64_t ticket);

    // The least time between two counts.
    static constexpr double kCountInterval = 60;

private:
    std::function<double()> mClock;
    std::function<void(std::string const&)> mWrite;
    std::mutex mMutex;
    // Read without the lock first: reached() runs for every request.
    std::atomic<bool> mOut{false};
    // Outages begun so far.
    std::atomic<uint64_t> mOutages{0};
    double mBegan = 0;
    double mLastLine = 0;
    uint64_t mRefusedSinceLine = 0;
    uint64_t mRefused = 0;
};

// "quelm-service: " and the text, on the standard error, as one line.
void writeServiceLogLine(std::string const& text);

} // namespace quelm::service
