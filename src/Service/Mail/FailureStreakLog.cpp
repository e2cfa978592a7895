/*
 * Condenses a run of failures into a few log lines. The first failed() opens a streak and writes
 * at once, later ones are counted and written at intervals, and succeeded() closes the streak with
 * its total and duration. Clock and writer are called with the mutex held, which keeps lines in
 * the order of the state changes, so neither may call back into the same object.
 */
#include "Service/Mail/FailureStreakLog.h"

#include <algorithm>
#include <cmath>

namespace quelm::service {

namespace {

std::string attempts(uint64_t count) { return std::to_string(count) + (count == 1 ? " attempt" : " attempts"); }

} // namespace

std::string durationText(double seconds)
{
    // Rounded before it is split, so 119.6 reads "2 min 0 s"; a negative span reads "0 s".
    auto const whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    if (whole < 120)
        return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

FailureStreakLog::FailureStreakLog(std::string subject, std::string meanwhile, std::function<double()> clock,
                                   std::function<void(std::string const&)> write)
    : mSubject(std::move(subject)), mMeanwhile(std::move(meanwhile)), mClock(std::move(clock)), mWrite(std::move(write))
{}

void FailureStreakLog::failed(std::string const& cause)
{
    std::lock_guard lock(mMutex);
    double const now = mClock();
    if (!mFailing) {
        mFailing = true;
        mFailingSince = now;
        mLastLine = now;
        mFailures = 1;
        // The opening line already reports this failure: failures at 0, 20, 40 and 60 s give a
        // second line counting 3 attempts, while mFailures is 4.
        mFailuresSinceLine = 0;
        mWrite(mSubject + " failing: " + cause + "; " + mMeanwhile);
        return;
    }
    ++mFailures;
    ++mFailuresSinceLine;
    // A clock set back would otherwise keep the count quiet for as long as it went back.
    if (now - mLastLine < kCountInterval && now >= mLastLine)
        return;
    mWrite(mSubject + " still failing after " + durationText(now - mFailingSince) + ": " +
           attempts(mFailuresSinceLine) + " failed since the last line (" + cause + ")");
    mLastLine = now;
    mFailuresSinceLine = 0;
}

void FailureStreakLog::succeeded()
{
    std::lock_guard lock(mMutex);
    if (!mFailing)
        return;
    mFailing = false;
    mWrite(mSubject + " working again after " + durationText(mClock() - mFailingSince) + "; " + attempts(mFailures) +
           " had failed");
}

} // namespace quelm::service
