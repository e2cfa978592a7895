/*
 * Answers requests by routing each to its handler and turning whatever the handler throws into a
 * reply. Around each call it reports to mOutage whether the database was reached, so that an
 * outage is tracked across requests. It also owns the mail sender for password resets, which
 * exists only while the settings name a relay.
 */
#include "Service/Core/WebService.h"

#include "Service/Routes/PasswordResetRoutes.h"

#include <chrono>
#include <cstdio>

namespace quelm::service {

double WebService::systemClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

WebService::WebService(std::unique_ptr<Database> database, std::function<double()> clock, unsigned int hashingSlots,
                       DatabaseClock databaseClock)
    : mDatabase(std::move(database)), mClock(std::move(clock)), mDatabaseClock(std::move(databaseClock)),
      mOutage(mClock, &writeServiceLogLine), mPasswords(hashingSlots)
{
    // The router answers with the first fit, so the order of these calls matters wherever patterns
    // overlap.
    addAccountRoutes(mRouter);
    addCharacterRoutes(mRouter);
    addArenaRoutes(mRouter);
    addNewsRoutes(mRouter);
    addCommentRoutes(mRouter);
    addPasswordResetRoutes(mRouter, mPasswordReset, mOutboxBell);
    addPagesRoutes(mRouter);
}

// The sender was built on the database, clocks and settings held here, so it is ended before any
// member is destroyed.
WebService::~WebService() { mMailSender.reset(); }

void WebService::setPasswordResetSettings(PasswordResetSettings settings)
{
    // The old sender goes before the settings it was given are overwritten; without a relay none
    // takes its place.
    mMailSender.reset();
    *mPasswordReset = std::move(settings);
    if (mPasswordReset->relay)
        mMailSender = std::make_unique<MailSender>(*mDatabase, mClock, mDatabaseClock, *mPasswordReset,
                                                   kPasswordResetLifetimeSeconds, mOutboxBell, &writeServiceLogLine);
}

ServiceReply WebService::handle(ServiceRequest const& request)
{
    Segments const segments = Router::split(request.path);
    bool pathKnown = false;
    RouteHandler const* handler = mRouter.find(request.method, segments, pathKnown);
    if (!handler)
        return pathKnown ? ServiceReply::error(405, "method not allowed") : ServiceReply::error(404, "not found");
    RouteContext context(request, *mDatabase, mPasswords, mKnownAddresses, mClock);
    // A changed lease count after the handler means that it obtained a connection; a request that
    // took none says nothing about the database's state.
    uint64_t const leases = Database::Lease::takenOnThisThread();
    uint64_t const outageTicket = mOutage.ticket();
    auto noteReached = [&] {
        if (Database::Lease::takenOnThisThread() != leases)
            mOutage.reached(outageTicket);
    };
    try {
        ServiceReply reply = (*handler)(context, segments);
        noteReached();
        return reply;
    } catch (RequestRefused const& refused) {
        // A refusal is an ordinary answer, so a connection taken on the way still counts as
        // reaching the database.
        noteReached();
        return refused.reply;
    } catch (ConnectionsBusy const&) {
        // Every connection of this instance's pool stayed in use for the whole wait.
        return ServiceReply::tryAgainLater(503, "busy", 1);
    } catch (DatabaseError const& error) {
        if (error.kind() == DatabaseError::Kind::Unreachable) {
            // Every request fails alike while the database is away: the outage is told as a whole.
            mOutage.refused(error.what(), outageTicket);
            ServiceReply reply = ServiceReply::error(503, "storage failed");
            reply.retryAfterSeconds = kOutageRetryAfterSeconds;
            return reply;
        }
        noteReached();
        std::fprintf(stderr, "quelm-service: %s %s: database: %s\n", request.method.c_str(),
                     segments.empty() ? "/" : segments[0].c_str(), error.what());
        return ServiceReply::error(500, "storage failed");
    } catch (std::exception const& error) {
        // The log line names only the first path segment, and the client gets a general message
        // while the details go to stderr.
        std::fprintf(stderr, "quelm-service: %s %s: %s\n", request.method.c_str(),
                     segments.empty() ? "/" : segments[0].c_str(), error.what());
        return ServiceReply::error(500, "internal error");
    }
}

} // namespace quelm::service
