#pragma once
// Tells the log how the mail relay is doing without a line per message: once when it starts
// failing (with the cause), a count of the failed attempts at most once a minute while it keeps
// failing, and once when it takes a message again. Messages it refuses for good are told the
// same way: the first one, then a count at most once a minute. Used by one thread.

#include <cstdint>
#include <functional>
#include <string>

namespace quelm::service {

class MailRelayLog
{
public:
    // `clock`: seconds (any origin). `write`: takes one finished log line.
    MailRelayLog(std::function<double()> clock, std::function<void(std::string const&)> write);

    // An attempt failed in a way that may pass (no connection, a 4xx answer, a timeout).
    void failed(std::string const& cause);
    // The relay refused a message for good: it is dropped.
    void refused(std::string const& cause);
    // The relay took a message.
    void sent();
    // Messages dropped unsent because their links expired meanwhile.
    void expired(int64_t count);
    // Requests dropped before the sender reached them (it fell an hour behind, a slow relay).
    void requestsDropped(int64_t count);

    static constexpr double kCountInterval = 60;

private:
    std::function<double()> mClock;
    std::function<void(std::string const&)> mWrite;
    bool mFailing = false;
    double mFailingSince = 0;
    double mLastFailureLine = 0;
    uint64_t mFailuresSinceLine = 0;
    uint64_t mFailures = 0;
    double mLastRefusalLine = -kCountInterval;
    uint64_t mRefusalsUntold = 0;
};

} // namespace quelm::service
