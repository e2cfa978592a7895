/*
 * Runs one thread that works off reset requests and several that send queued mail, until the
 * destructor stops them. A request that yields a message rings the outbox bell, which wakes the
 * sending threads; each claims a message, builds it with a fresh link, gives it to the relay and
 * records the outcome. A step returns true when it found work, so its thread waits only once
 * nothing is left or a step has failed.
 */
#include "Service/Mail/MailSender.h"

#include "Service/Mail/ResetLinkMail.h"
#include "Service/Mail/ResetRequests.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quelm::service {

namespace {

// Between looks for work when nobody rings: retries come due, other instances record and queue.
constexpr std::chrono::milliseconds kLookInterval{1000};
// Between clean-ups of old rows, in looks of the requests' thread.
constexpr int kLooksBetweenCleanUps = 60;

} // namespace

MailSender::MailSender(Database& database, std::function<double()> clock, DatabaseClock databaseClock,
                       PasswordResetSettings settings, double giveUpAfterSeconds,
                       std::shared_ptr<OutboxBell> requestBell, std::function<void(std::string const&)> write)
    : mDatabase(database), mClock(std::move(clock)), mDatabaseClock(std::move(databaseClock)),
      mSettings(std::move(settings)), mRelay(mSettings.relay.value()), mGiveUpAfter(giveUpAfterSeconds),
      mRequestBell(std::move(requestBell)), mLog(mClock, write),
      mRequestFailures("mail sender: working off forgotten-password requests",
                       "they wait and are worked off once it passes", mClock, write),
      mSendingFailures("mail sender: claiming and recording mail", "mail waits in the outbox", mClock, write),
      mCleanUpFailures("mail sender: clearing old mail and requests", "they are cleared once it passes", mClock, write)
{
    // Threads start in the body, once every member they use is built.
    mThreads.emplace_back([this] { workOffRequests(); });
    for (size_t i = 0; i < kSendsAtOnce; ++i)
        mThreads.emplace_back([this] { sendMail(); });
}

MailSender::~MailSender()
{
    // The flag comes before the rings, so that a woken waiter finds it set and leaves its loop. It
    // also cuts short a send in progress, which keeps the joins brief.
    mStopping = true;
    mRequestBell->ring();
    mOutboxBell.ring();
    for (std::thread& thread : mThreads)
        thread.join();
}

void MailSender::lookNow()
{
    mRequestBell->ring();
    mOutboxBell.ring();
}

template <typename Step> bool MailSender::attempt(FailureStreakLog& failures, Step step)
{
    try {
        bool const worked = step();
        failures.succeeded();
        return worked;
    } catch (std::exception const& error) {
        // The false returned after a failure sends the loop into its wait, so a lasting fault is
        // not retried in a tight loop.
        failures.failed(error.what());
    } catch (...) {
        failures.failed("an unknown failure");
    }
    return false;
}

void MailSender::workOffRequests()
{
    uint64_t heard = 0;
    // Counting from 0 makes the first pass clean up at once; passes that find work count too, so
    // clean-ups come sooner under load.
    for (int looks = 0; !mStopping.load(); ++looks) {
        // Each step on its own: a failing clean-up holds no request back, nor the other way.
        if (looks % kLooksBetweenCleanUps == 0)
            attempt(mCleanUpFailures, [this] {
                forgetOld();
                return true;
            });
        // A ring between the look and the wait is not lost: the bell's count then differs from
        // `heard` and the wait returns at once.
        if (!attempt(mRequestFailures, [this] { return processRequest(); }))
            mRequestBell->wait(heard, kLookInterval, [this] { return mStopping.load(); });
    }
}

void MailSender::sendMail()
{
    uint64_t heard = 0;
    while (!mStopping.load())
        if (!attempt(mSendingFailures, [this] { return sendOne(); }))
            mOutboxBell.wait(heard, kLookInterval, [this] { return mStopping.load(); });
}

bool MailSender::processRequest()
{
    ResetRequestWork const work = processNextResetRequest(mDatabase, mClock());
    if (work == ResetRequestWork::MailQueued)
        mOutboxBell.ring();
    return work != ResetRequestWork::NonePending;
}

bool MailSender::sendOne()
{
    ClaimRules const rules{mSettings.mailsPerMinute, kClaimSeconds, kLongestRetrySeconds};
    std::optional<OutboxMail> mail = claimNextMail(mDatabase, mDatabaseClock, rules);
    if (!mail)
        return false;
    std::optional<MailMessage> const message = messageWithFreshLink(mDatabase, mSettings, *mail, mClock());
    if (!message) {
        // Its link was used or has expired meanwhile.
        dropMail(mDatabase, mail->id);
        return true;
    }
    auto const failure = mRelay.send(*message, mClock(), &mStopping);
    ++mAttempts;
    // Success is tested before the stop, so a message the relay took while the service was
    // stopping is marked sent and not queued again.
    if (!failure) {
        markMailSent(mDatabase, mDatabaseClock, mail->id);
        mLog.sent();
    } else if (mStopping.load()) {
        // Cut short by the stop: the next start takes it up again, no sooner.
        retryMailAfter(mDatabase, mDatabaseClock, mail->id, mail->attempts, 0);
    } else if (failure->permanent) {
        dropMail(mDatabase, mail->id);
        mLog.refused(failure->cause);
    } else {
        // With 0 earlier attempts the pause is 5 s, with 3 it is 40 s, and with 6 the computed 320
        // s is capped at 300 s.
        double const pause =
            std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, static_cast<double>(mail->attempts)));
        retryMailAfter(mDatabase, mDatabaseClock, mail->id, mail->attempts + 1, pause);
        mLog.failed(failure->cause);
    }
    return true;
}

void MailSender::forgetOld()
{
    double const now = mClock();
    // The last argument is a point in time, not a span: at 10000 with 3600 s until giving up, it
    // is 6400.
    DroppedMail const dropped = forgetOldMail(mDatabase, mDatabaseClock, now, now - mGiveUpAfter);
    if (dropped.messagesTheRelayFailed > 0 || dropped.messagesNeverTried > 0)
        mLog.expired(dropped.messagesTheRelayFailed, dropped.messagesNeverTried);
    if (dropped.requests > 0)
        mLog.requestsDropped(dropped.requests);
}

} // namespace quelm::service
