#pragma once
// Storing a posted comment with the news item that tells of it, after the checks it needs: who
// posts it, and the wall, ghost and duel result it names.

#include "Service/Core/RouteContext.h"

#include <cstdint>
#include <string>

namespace quelm::service {

struct NewComment
{
    std::string body;
    // 0 where the comment names none: a comment to everybody has no wall owner.
    int64_t wallOwnerId = 0;
    int64_t ghostId = 0;
    int64_t duelResultId = 0;
};

struct StoredComment
{
    int64_t id = 0;
    int64_t posterId = 0;
    // The service's clock when the comment was stored (where writes take turns, read in the
    // comment's turn, so that times grow with ids).
    double timestamp = 0;
};

// Stores the comment and its news item as one transaction and returns once both are durable.
// Refused as requireCaller() refuses the caller, then 404 for an unknown wall owner, 403 for a
// ghost that is not the poster's and 404 for an unknown duel result, in that order; nothing is
// stored then. On PostgreSQL the caller's account, the checks and both rows are one statement
// (one round trip, its own transaction); where writes take turns on one connection (SQLite) the
// checks run inside the write transaction. The connection is given back while a password check
// runs (see RouteContext).
StoredComment storeComment(RouteContext& context, Database::Lease& connection, NewComment const& comment);

} // namespace quelm::service
