#include "Service/Mail/MailSender.h"

#include "Service/Mail/MailOutbox.h"
#include "Service/Mail/ResetLinkMail.h"
#include "Service/Mail/ResetRequests.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quelm::service {

namespace {

// Between looks at the outbox when nobody rings: retries come due, other instances queue.
constexpr std::chrono::milliseconds kLookInterval{1000};
// Between clean-ups of old rows, in looks.
constexpr int kLooksBetweenCleanUps = 60;

} // namespace

MailSender::MailSender(Database& database, std::function<double()> clock, PasswordResetSettings settings,
                       double giveUpAfterSeconds, std::shared_ptr<OutboxBell> bell,
                       std::function<void(std::string const&)> write)
    : mDatabase(database), mClock(std::move(clock)), mSettings(std::move(settings)), mRelay(mSettings.relay.value()),
      mGiveUpAfter(giveUpAfterSeconds), mBell(std::move(bell)), mLog(mClock, std::move(write))
{
    mThread = std::thread([this] { run(); });
}

MailSender::~MailSender()
{
    mStopping = true;
    mBell->ring();
    mThread.join();
}

void MailSender::run()
{
    int looks = 0;
    while (!mStopping.load()) {
        bool worked = false;
        try {
            if (looks++ % kLooksBetweenCleanUps == 0)
                forgetOld();
            // Both each turn: a flood of requests delays the sending, never stops it.
            bool const processed = processRequest();
            bool const sent = sendOne();
            worked = processed || sent;
        } catch (std::exception const&) {
            // The database is away or busy: requests tell the outage; the outbox waits for it.
        }
        if (!worked)
            mBell->wait(kLookInterval, [this] { return mStopping.load(); });
    }
}

bool MailSender::processRequest() { return processNextResetRequest(mDatabase, mClock()); }

bool MailSender::sendOne()
{
    std::optional<OutboxMail> mail = claimNextMail(mDatabase, mClock(), mSettings.mailsPerMinute, kClaimSeconds);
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
    if (!failure) {
        markMailSent(mDatabase, mail->id, mClock());
        mLog.sent();
    } else if (mStopping.load()) {
        // Cut short by the stop: the next start takes it up again, no sooner.
        retryMailAt(mDatabase, mail->id, mail->attempts, mClock());
    } else if (failure->permanent) {
        dropMail(mDatabase, mail->id);
        mLog.refused(failure->cause);
    } else {
        double const pause =
            std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, static_cast<double>(mail->attempts)));
        retryMailAt(mDatabase, mail->id, mail->attempts + 1, mClock() + pause);
        mLog.failed(failure->cause);
    }
    return true;
}

void MailSender::forgetOld()
{
    double const now = mClock();
    DroppedMail const dropped = forgetOldMail(mDatabase, now, now - mGiveUpAfter);
    if (dropped.messages > 0)
        mLog.expired(dropped.messages);
    if (dropped.requests > 0)
        mLog.requestsDropped(dropped.requests);
}

} // namespace quelm::service
