#pragma once
// Tells the log how the mail relay is doing without a line per message: once when it starts
// failing (with the cause), a count of the failed attempts at most once a minute while it keeps
// failing, and once when it takes a message again (FailureStreakLog.h). Messages it refuses for
// good are told the same way: the first one, then a count at most once a minute. Messages dropped
// unsent say why. Safe to use from several threads.

#include "Service/Mail/FailureStreakLog.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace quelm::service {

class MailRelayLog
{
public:
    // `clock`: seconds (any origin). `write`: takes one finished log line.
    MailRelayLog(std::function<double()> clock, std::function<void(std::string const&)> write);

    // An attempt failed in a way that may pass, or the relay refused the service itself (its
    // greeting, the sender, the login): the message waits and is tried again.
    void failed(std::string const& cause);
    // The relay refused a message's recipient for good: the message is dropped.
    void refused(std::string const& cause);
    // The relay took a message.
    void sent();
    // Messages dropped unsent because their links expired meanwhile: after the relay had failed
    // on them, or before they were ever tried (a backlog: more mail than goes out in an hour).
    void expired(int64_t afterRelayFailures, int64_t neverTried);
    // Requests dropped before the sender reached them (it fell an hour behind, a slow relay).
    void requestsDropped(int64_t count);

    static constexpr double kCountInterval = FailureStreakLog::kCountInterval;

private:
    std::function<double()> mClock;
    std::function<void(std::string const&)> mWrite;
    FailureStreakLog mFailures;
    std::mutex mMutex;
    double mLastRefusalLine = -kCountInterval;
    uint64_t mRefusalsUntold = 0;
};

} // namespace quelm::service
