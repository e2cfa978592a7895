#include "Service/Core/WebService.h"

#include "Service/Routes/PasswordResetRoutes.h"

#include <chrono>
#include <cstdio>

namespace quelm::service {

double WebService::systemClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

WebService::WebService(std::unique_ptr<Database> database, std::function<double()> clock, unsigned int hashingSlots)
    : mDatabase(std::move(database)), mClock(std::move(clock)), mPasswords(hashingSlots)
{
    addAccountRoutes(mRouter);
    addCharacterRoutes(mRouter);
    addArenaRoutes(mRouter);
    addNewsRoutes(mRouter);
    addCommentRoutes(mRouter);
    addPasswordResetRoutes(mRouter, mPasswordReset);
    addPagesRoutes(mRouter);
}

ServiceReply WebService::handle(ServiceRequest const& request)
{
    Segments const segments = Router::split(request.path);
    bool pathKnown = false;
    RouteHandler const* handler = mRouter.find(request.method, segments, pathKnown);
    if (!handler)
        return pathKnown ? ServiceReply::error(405, "method not allowed") : ServiceReply::error(404, "not found");
    RouteContext context(request, *mDatabase, mPasswords, mClock);
    try {
        return (*handler)(context, segments);
    } catch (RequestRefused const& refused) {
        return refused.reply;
    } catch (ConnectionsBusy const&) {
        // Every connection of this instance's pool stayed in use for the whole wait.
        return ServiceReply::tryAgainLater(503, "busy", 1);
    } catch (DatabaseError const& error) {
        std::fprintf(stderr, "quelm-service: %s %s: database: %s\n", request.method.c_str(),
                     segments.empty() ? "/" : segments[0].c_str(), error.what());
        return ServiceReply::error(error.kind() == DatabaseError::Kind::Unreachable ? 503 : 500, "storage failed");
    } catch (std::exception const& error) {
        std::fprintf(stderr, "quelm-service: %s %s: %s\n", request.method.c_str(),
                     segments.empty() ? "/" : segments[0].c_str(), error.what());
        return ServiceReply::error(500, "internal error");
    }
}

} // namespace quelm::service
