#include "Service/Mail/MailRelayLog.h"

#include <algorithm>
#include <cmath>

namespace quelm::service {

namespace {

std::string duration(double seconds)
{
    auto const whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    if (whole < 120)
        return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

std::string attempts(uint64_t count) { return std::to_string(count) + (count == 1 ? " attempt" : " attempts"); }

} // namespace

MailRelayLog::MailRelayLog(std::function<double()> clock, std::function<void(std::string const&)> write)
    : mClock(std::move(clock)), mWrite(std::move(write))
{}

void MailRelayLog::failed(std::string const& cause)
{
    double const now = mClock();
    if (!mFailing) {
        mFailing = true;
        mFailingSince = now;
        mLastFailureLine = now;
        mFailures = 1;
        mFailuresSinceLine = 0;
        mWrite("mail relay failing: " + cause + "; mail waits in the outbox and is tried again");
        return;
    }
    ++mFailures;
    ++mFailuresSinceLine;
    if (now - mLastFailureLine < kCountInterval)
        return;
    mWrite("mail relay still failing after " + duration(now - mFailingSince) + ": " + attempts(mFailuresSinceLine) +
           " failed since the last line (" + cause + ")");
    mLastFailureLine = now;
    mFailuresSinceLine = 0;
}

void MailRelayLog::refused(std::string const& cause)
{
    double const now = mClock();
    ++mRefusalsUntold;
    if (now - mLastRefusalLine < kCountInterval)
        return;
    mWrite("mail relay refused " + std::to_string(mRefusalsUntold) + (mRefusalsUntold == 1 ? " message" : " messages") +
           " for good, dropped (" + cause + ")");
    mLastRefusalLine = now;
    mRefusalsUntold = 0;
}

void MailRelayLog::sent()
{
    if (!mFailing)
        return;
    mFailing = false;
    mWrite("mail relay working again after " + duration(mClock() - mFailingSince) + "; " + attempts(mFailures) +
           " had failed");
}

void MailRelayLog::expired(int64_t count)
{
    mWrite(std::to_string(count) + (count == 1 ? " message" : " messages") +
           " dropped unsent: the links in them expired while the relay failed");
}

void MailRelayLog::requestsDropped(int64_t count)
{
    mWrite(std::to_string(count) + (count == 1 ? " forgotten-password request" : " forgotten-password requests") +
           " dropped unanswered: the mail sender fell an hour behind");
}

} // namespace quelm::service
