#pragma once
// Works off forgotten-password requests (ResetRequests.h) and sends the outbox's messages through
// the relay on threads of its own, started and stopped with the service: no request ever waits
// on the relay or on an account's look-up. One thread works off the requests (and clears old
// rows now and then); a few others send, each one message at a time, so that a slow relay holds
// up no more than those few and never the requests. A message that fails in a way that may pass,
// or that the relay refuses with the service itself (its greeting, the sender, the login), is
// tried again after pauses that double (5 s up to 5 min) until its link expires; only one whose
// recipient the relay refuses for good is dropped. How the relay does is logged by MailRelayLog,
// not per message; a failure of the sender's own work (the database away, say) is logged once
// with its cause, counted while it lasts, and told when it passes, and stops no other work.

#include "Service/Mail/FailureStreakLog.h"
#include "Service/Mail/MailOutbox.h"
#include "Service/Mail/MailRelay.h"
#include "Service/Mail/MailRelayLog.h"
#include "Service/Mail/OutboxBell.h"
#include "Service/Mail/PasswordResetMail.h"
#include "Service/Storage/Database.h"
#include "Service/Storage/DatabaseClock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quelm::service {

class MailSender
{
public:
    // `clock`: the service's (seconds since 1970), for requests and links. `databaseClock`: for
    // claims, retries and the ceiling, which all instances on the database share. `settings`:
    // with a relay; its mailsPerMinute is the most messages all instances together send in a
    // minute (more wait in the outbox). `requestBell`: rung when a request is recorded.
    MailSender(Database& database, std::function<double()> clock, DatabaseClock databaseClock,
               PasswordResetSettings settings, double giveUpAfterSeconds, std::shared_ptr<OutboxBell> requestBell,
               std::function<void(std::string const&)> write);
    ~MailSender();
    MailSender(MailSender const&) = delete;
    MailSender& operator=(MailSender const&) = delete;

    // Messages this sender has handed to the relay (taken, refused or failed) so far.
    uint64_t attempts() const { return mAttempts.load(); }

    // Looks at the requests and the outbox now rather than at the next look: for a clock moved
    // on, under which retries and the ceiling's minute may have come due.
    void lookNow();

    // Messages one instance sends at once.
    static constexpr size_t kSendsAtOnce = 4;
    // How long a claim lasts: longer than the relay's longest send.
    static constexpr double kClaimSeconds = 120;
    static constexpr double kFirstRetrySeconds = 5;
    static constexpr double kLongestRetrySeconds = 300;

private:
    void workOffRequests();
    void sendMail();
    // Runs one step of work; what it answered, or false when it failed (then logged).
    template <typename Step> bool attempt(FailureStreakLog& failures, Step step);
    // Works off one pending reset request; false when none was pending.
    bool processRequest();
    // Claims and sends one message; false when none was due.
    bool sendOne();
    void forgetOld();

    Database& mDatabase;
    std::function<double()> mClock;
    DatabaseClock mDatabaseClock;
    PasswordResetSettings mSettings;
    MailRelay mRelay;
    double mGiveUpAfter;
    std::shared_ptr<OutboxBell> mRequestBell;
    OutboxBell mOutboxBell;
    MailRelayLog mLog;
    FailureStreakLog mRequestFailures;
    FailureStreakLog mSendingFailures;
    FailureStreakLog mCleanUpFailures;
    std::atomic<bool> mStopping{false};
    std::atomic<uint64_t> mAttempts{0};
    std::vector<std::thread> mThreads;
};

} // namespace quelm::service
