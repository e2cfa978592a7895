/*
 * Turns the outcomes of requests into a few log lines by tracking one state, in or out of an
 * outage. Each change of state advances a counter, and a request whose ticket, taken at its start,
 * no longer matches it can change nothing. The clock and writer run under the lock, so neither may
 * call refused() or reached().
 */
#include "Service/Core/DatabaseOutageLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quelm::service {

namespace {

std::string duration(double seconds)
{
    auto const whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    // 119 gives "119 s", 125 gives "2 min 5 s".
    if (whole < 120)
        return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

std::string requests(uint64_t count) { return std::to_string(count) + (count == 1 ? " request" : " requests"); }

} // namespace

void writeServiceLogLine(std::string const& text) { std::fprintf(stderr, "quelm-service: %s\n", text.c_str()); }

DatabaseOutageLog::DatabaseOutageLog(std::function<double()> clock, std::function<void(std::string const&)> write)
    : mClock(std::move(clock)), mWrite(std::move(write))
{}

void DatabaseOutageLog::refused(std::string const& cause, uint64_t ticket)
{
    // Lines are written under the lock, so that an outage's lines keep their order.
    std::lock_guard lock(mMutex);
    double const now = mClock();
    // Set whatever the ticket, so during an outage even an old request's refusal restarts the
    // quiet time.
    mLastRefusal = now;
    if (!mOut.load()) {
        if (ticket != mChanges.load())
            return;
        ++mChanges;
        mOut = true;
        mBegan = now;
        mLastLine = now;
        mRefused = 1;
        mRefusedSinceLine = 1;
        mWrite("database unavailable: " + cause + "; requests are answered 503 until it is back");
        return;
    }
    ++mRefused;
    ++mRefusedSinceLine;
    // Refusals at 0, 30 and 61 s give one count, at 61 s, of 3 requests.
    if (now - mLastLine < kCountInterval)
        return;
    std::string const line = "database still unavailable after " + duration(now - mBegan) + ": " +
                             requests(mRefusedSinceLine) + " answered 503 since the last line (" + cause + ")";
    mLastLine = now;
    mRefusedSinceLine = 0;
    mWrite(line);
}

void DatabaseOutageLog::reached(uint64_t ticket)
{
    // Only a shortcut: the state may change before the lock is held, hence the second test.
    if (!mOut.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(mMutex);
    double const now = mClock();
    if (!mOut.load() || ticket != mChanges.load() || now - mLastRefusal < kQuietBeforeEnd)
        return;
    mOut = false;
    ++mChanges;
    mWrite("database available again after " + duration(now - mBegan) + "; " + requests(mRefused) + " answered 503");
}

} // namespace quelm::service
