#include "Service/Core/CommentPosting.h"

#include "Service/Core/NewsFeed.h"

#include <utility>
#include <vector>

namespace quelm::service {

namespace {

constexpr char const* kNewCommentInsert =
    "INSERT INTO comments (wall_owner_id, poster_id, ghost_id, duel_result_id, body, created_at)";
constexpr char const* kNewCommentNewsInsert =
    "INSERT INTO news_items (created_at, header, body, activity_type, ghost_id, "
    "duel_result_id, comment_id, character_id, audience_id, is_world, is_private)";

SqlValue referenceOrNull(int64_t id) { return id ? SqlValue(id) : SqlValue(nullptr); }

// A feed row shows only the body: a wall comment's names its author itself, as friendship news
// does. Both engines' news items say the same (oneStatement() spells it in SQL).
std::string wallNewsBody(std::string const& posterName, std::string const& ownerName, std::string const& body)
{
    return posterName + " wrote on " + ownerName + "'s wall: " + body;
}

StoredComment storeInTransaction(RouteContext& context, Database::Lease& lease, NewComment const& comment)
{
    Account const poster = context.requireCaller(lease);
    Connection& connection = *lease;
    // Writes take turns on this connection: the checks run in the write transaction.
    WriteTransaction transaction(connection);
    std::string ownerName;
    if (comment.wallOwnerId) {
        SqlRows const owner = connection.run("SELECT name FROM accounts WHERE id = ?", {comment.wallOwnerId});
        if (owner.empty())
            refuse(404, "no such character");
        ownerName = owner.text(0, 0);
    }
    // A challenge is made with one's own ghost only.
    if (comment.ghostId &&
        connection.run("SELECT id FROM ghosts WHERE id = ? AND character_id = ?", {comment.ghostId, poster.id}).empty())
        refuse(403, "not the poster's ghost");
    if (comment.duelResultId &&
        connection.run("SELECT id FROM duel_results WHERE id = ?", {comment.duelResultId}).empty())
        refuse(404, "no such duel result");
    double const now = context.now();
    NewsEntry news;
    news.timestamp = now;
    news.header = poster.name;
    news.ghostId = comment.ghostId;
    news.duelResultId = comment.duelResultId;
    if (comment.wallOwnerId) {
        news.body = wallNewsBody(poster.name, ownerName, comment.body);
        news.activityType = kWallCommentType;
        news.characterId = comment.wallOwnerId;
        news.audienceId = comment.wallOwnerId;
    } else {
        news.body = comment.body;
        news.activityType = kGlobalCommentType;
        news.characterId = poster.id;
        news.world = true;
    }
    news.commentId = connection
                         .run(std::string(kNewCommentInsert) + " VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
                              {referenceOrNull(comment.wallOwnerId), poster.id, referenceOrNull(comment.ghostId),
                               referenceOrNull(comment.duelResultId), comment.body, now})
                         .integer(0, 0);
    recordNews(connection, news);
    transaction.commit();
    return {news.commentId, poster.id, now};
}

// The statement that finds the poster by `caller` (whose password check classified the request
// by what it holds, as every route's does), checks what the comment names and, when all is well,
// inserts the comment and its news item; it answers one row (none without a poster): the
// poster's id, whether the wall owner, the ghost and the duel result passed, and the new
// comment's id (NULL when nothing was inserted). Its values are appended to `values` in the
// order of their placeholders, so each placeholder is added by a statement of its own.
std::string oneStatement(CallerMatch const& caller, NewComment const& comment, double now,
                         std::vector<SqlValue>& values)
{
    std::string sql;
    auto const id = [&](int64_t value) {
        if (!value) {
            sql += "CAST(NULL AS BIGINT)";
            return;
        }
        sql += "CAST(? AS BIGINT)";
        values.emplace_back(value);
    };
    auto const text = [&](std::string const& value) {
        sql += "CAST(? AS TEXT)";
        values.emplace_back(value);
    };
    auto const real = [&](double value) {
        sql += "CAST(? AS DOUBLE PRECISION)";
        values.emplace_back(value);
    };
    bool const onWall = comment.wallOwnerId != 0;

    // The poster's row with the checks beside it; its condition names the columns of `accounts`.
    // A check on a reference the comment has (`before` its id `after`), or `without` when it has none.
    auto const check = [&](int64_t reference, char const* before, char const* after, char const* without) {
        if (!reference) {
            sql += without;
            return;
        }
        sql += before;
        id(reference);
        sql += after;
    };
    sql += "WITH checked AS (SELECT id AS poster_id, name AS poster_name, ";
    check(comment.wallOwnerId, "(SELECT name FROM accounts o WHERE o.id = ", ")", "CAST(NULL AS TEXT)");
    sql += " AS owner_name, ";
    // A challenge is made with one's own ghost only.
    check(comment.ghostId, "EXISTS (SELECT 1 FROM ghosts g WHERE g.id = ", " AND g.character_id = accounts.id)",
          "TRUE");
    sql += " AS ghost_ok, ";
    check(comment.duelResultId, "EXISTS (SELECT 1 FROM duel_results d WHERE d.id = ", ")", "TRUE");
    sql += " AS duel_ok FROM accounts WHERE " + caller.condition + " LIMIT 1), ";
    values.insert(values.end(), caller.values.begin(), caller.values.end());

    sql += "inserted AS (" + std::string(kNewCommentInsert) + " SELECT ";
    id(comment.wallOwnerId);
    sql += ", poster_id, ";
    id(comment.ghostId);
    sql += ", ";
    id(comment.duelResultId);
    sql += ", ";
    text(comment.body);
    sql += ", ";
    real(now);
    sql += " FROM checked WHERE ";
    sql += onWall ? "owner_name IS NOT NULL" : "TRUE";
    sql += " AND ghost_ok AND duel_ok RETURNING id), ";

    sql += "news AS (" + std::string(kNewCommentNewsInsert) + " SELECT ";
    real(now);
    sql += ", poster_name, ";
    // The same text as wallNewsBody().
    if (onWall)
        sql += "poster_name || ' wrote on ' || owner_name || '''s wall: ' || ";
    text(comment.body);
    sql += ", ";
    text(onWall ? kWallCommentType : kGlobalCommentType);
    sql += ", ";
    id(comment.ghostId);
    sql += ", ";
    id(comment.duelResultId);
    sql += ", inserted.id, ";
    if (onWall) {
        id(comment.wallOwnerId);
        sql += ", ";
        id(comment.wallOwnerId);
        sql += ", 0";
    } else {
        sql += "poster_id, CAST(NULL AS BIGINT), 1";
    }
    sql += ", 0 FROM checked, inserted RETURNING comment_id) ";
    sql += "SELECT poster_id, owner_name IS NOT NULL, ghost_ok, duel_ok, (SELECT comment_id FROM news) FROM checked";
    return sql;
}

StoredComment storeInOneStatement(RouteContext& context, Database::Lease& connection, NewComment const& comment)
{
    CallerMatch caller = context.callerMatch(connection);
    for (;;) {
        double const now = context.now();
        std::vector<SqlValue> values;
        std::string const sql = oneStatement(caller, comment, now, values);
        SqlRows const rows = connection->run(sql, values);
        if (rows.empty()) {
            if (!caller.remembered)
                throw RequestRefused{ServiceReply::unauthorised()};
            // The remembered credentials no longer name the account as it is (its password or
            // e-mail changed, or the device token sent with them is not its own now): the full
            // check decides, as if nothing had been remembered.
            caller = context.recheckedCaller(connection);
            continue;
        }
        auto const passed = [&rows](size_t column) { return rows.text(0, column) == "t"; };
        if (comment.wallOwnerId && !passed(1))
            refuse(404, "no such character");
        if (comment.ghostId && !passed(2))
            refuse(403, "not the poster's ghost");
        if (comment.duelResultId && !passed(3))
            refuse(404, "no such duel result");
        if (rows.isNull(0, 4))
            throw DatabaseError(DatabaseError::Kind::Other, "the comment was not stored");
        return {rows.integer(0, 4), rows.integer(0, 0), now};
    }
}

} // namespace

StoredComment storeComment(RouteContext& context, Database::Lease& connection, NewComment const& comment)
{
    if (context.database.dialect() == Dialect::Postgres)
        return storeInOneStatement(context, connection, comment);
    return storeInTransaction(context, connection, comment);
}

} // namespace quelm::service
