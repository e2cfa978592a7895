/*
 * Turns the fate of outgoing mail into log lines. Passing failures and successes go to a streak
 * log, refusals for good are counted under a mutex and told at intervals, and mail or requests
 * dropped unsent are reported at the call that brings their counts.
 */
#include "Service/Mail/MailRelayLog.h"

namespace quelm::service {

namespace {

std::string messages(int64_t count) { return std::to_string(count) + (count == 1 ? " message" : " messages"); }

} // namespace

MailRelayLog::MailRelayLog(std::function<double()> clock, std::function<void(std::string const&)> write)
    : mClock(std::move(clock)), mWrite(std::move(write)),
      mFailures("mail relay", "mail waits in the outbox and is tried again", mClock, mWrite)
{}

void MailRelayLog::failed(std::string const& cause) { mFailures.failed(cause); }

void MailRelayLog::refused(std::string const& cause)
{
    std::lock_guard lock(mMutex);
    double const now = mClock();
    ++mRefusalsUntold;
    // With an interval of 60 s, a refusal at 100 s is written as 1 message, those at 110 s and 130
    // s only raise the count, and one at 165 s is written as 3 messages with its own cause. A
    // clock set back lets the line through, or refusals would stay untold until it caught up.
    if (now - mLastRefusalLine < kCountInterval && now >= mLastRefusalLine)
        return;
    mWrite("mail relay refused " + messages(static_cast<int64_t>(mRefusalsUntold)) + " for good, dropped (" + cause +
           ")");
    mLastRefusalLine = now;
    mRefusalsUntold = 0;
}

void MailRelayLog::sent() { mFailures.succeeded(); }

void MailRelayLog::expired(int64_t afterRelayFailures, int64_t neverTried)
{
    if (afterRelayFailures > 0)
        mWrite(messages(afterRelayFailures) + " dropped unsent: the links in them expired while the relay failed");
    if (neverTried > 0)
        mWrite(messages(neverTried) +
               " dropped unsent: the links in them expired before the sender reached them (a backlog: more mail was "
               "asked for than went out within the hour)");
}

void MailRelayLog::requestsDropped(int64_t count)
{
    mWrite(std::to_string(count) + (count == 1 ? " forgotten-password request" : " forgotten-password requests") +
           " dropped unanswered: the mail sender fell an hour behind");
}

} // namespace quelm::service
