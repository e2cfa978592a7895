#pragma once
// Works off forgotten-password requests (ResetRequests.h) and sends the outbox's messages through
// the relay on a thread of its own, started and stopped with the service: no request ever waits
// on the relay or on an account's look-up. A message that fails in a way that may pass
// is tried again after pauses that double (5 s up to 5 min) until its link expires; one the
// relay refuses for good is dropped. How the relay does is logged by MailRelayLog, not per
// message. A database outage only pauses the sender (requests tell the outage).

#include "Service/Mail/MailRelay.h"
#include "Service/Mail/MailRelayLog.h"
#include "Service/Mail/OutboxBell.h"
#include "Service/Mail/PasswordResetMail.h"
#include "Service/Storage/Database.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quelm::service {

class MailSender
{
public:
    // `clock`: the service's (seconds since 1970). `settings`: with a relay; its mailsPerMinute
    // is the most messages all instances together send in a minute (more wait in the outbox).
    MailSender(Database& database, std::function<double()> clock, PasswordResetSettings settings,
               double giveUpAfterSeconds, std::shared_ptr<OutboxBell> bell,
               std::function<void(std::string const&)> write);
    ~MailSender();
    MailSender(MailSender const&) = delete;
    MailSender& operator=(MailSender const&) = delete;

    // Messages this sender has handed to the relay (taken, refused or failed) so far.
    uint64_t attempts() const { return mAttempts.load(); }

    // How long a claim lasts: longer than the relay's longest send.
    static constexpr double kClaimSeconds = 120;
    static constexpr double kFirstRetrySeconds = 5;
    static constexpr double kLongestRetrySeconds = 300;

private:
    void run();
    // Works off one pending reset request; false when none was pending.
    bool processRequest();
    // Claims and sends one message; false when none was due.
    bool sendOne();
    void forgetOld();

    Database& mDatabase;
    std::function<double()> mClock;
    PasswordResetSettings mSettings;
    MailRelay mRelay;
    double mGiveUpAfter;
    std::shared_ptr<OutboxBell> mBell;
    MailRelayLog mLog;
    std::atomic<bool> mStopping{false};
    std::atomic<uint64_t> mAttempts{0};
    std::thread mThread;
};

} // namespace quelm::service
