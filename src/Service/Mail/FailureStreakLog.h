#pragma once
// Tells the log about a task that keeps failing without a line per failure: once when it starts
// failing (with the cause), a count of the failed attempts at most once a minute while it goes on
// failing (with the latest cause), and once when it succeeds again. Safe to use from several
// threads.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace quelm::service {

class FailureStreakLog
{
public:
    // `subject`: what fails ("mail relay"); `meanwhile`: what that means while it lasts. `clock`:
    // seconds (any origin). `write`: takes one finished log line.
    FailureStreakLog(std::string subject, std::string meanwhile, std::function<double()> clock,
                     std::function<void(std::string const&)> write);

    void failed(std::string const& cause);
    void succeeded();

    static constexpr double kCountInterval = 60;

private:
    std::string const mSubject;
    std::string const mMeanwhile;
    std::function<double()> mClock;
    std::function<void(std::string const&)> mWrite;
    std::mutex mMutex;
    bool mFailing = false;
    double mFailingSince = 0;
    double mLastLine = 0;
    uint64_t mFailuresSinceLine = 0;
    uint64_t mFailures = 0;
};

// "12 s", "3 min 5 s".
std::string durationText(double seconds);

} // namespace quelm::service
