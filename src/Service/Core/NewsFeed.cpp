#include "Service/Core/NewsFeed.h"

#include <utility>

namespace quelm::service {

namespace {

SqlValue idOrNull(int64_t id) { return id > 0 ? SqlValue(id) : SqlValue(nullptr); }

// The news item's columns in order, each with its value.
std::vector<std::pair<char const*, SqlValue>> newsColumns(NewsEntry const& entry)
{
    return {{"created_at", entry.timestamp},
            {"header", entry.header},
            {"body", entry.body},
            {"activity_type", entry.activityType},
            {"ghost_id", idOrNull(entry.ghostId)},
            {"duel_result_id", idOrNull(entry.duelResultId)},
            {"comment_id", idOrNull(entry.commentId)},
            {"character_id", idOrNull(entry.characterId)},
            {"audience_id", idOrNull(entry.audienceId)},
            {"is_world", int64_t{entry.world ? 1 : 0}},
            {"is_private", int64_t{entry.isPrivate ? 1 : 0}}};
}

// "INSERT INTO news_items (...) VALUES (...)" with a "?" for each value, except the column
// `linked`, which takes `linkedValue` (an expression) instead; the bound values in `values`.
std::string newsInsert(NewsEntry const& entry, char const* linked, char const* linkedValue,
                       std::vector<SqlValue>& values)
{
    std::string names;
    std::string placeholders;
    for (auto& [name, value] : newsColumns(entry)) {
        if (!names.empty()) {
            names += ", ";
            placeholders += ", ";
        }
        names += name;
        if (linked && std::string_view(name) == linked) {
            placeholders += linkedValue;
        } else {
            placeholders += "?";
            values.push_back(std::move(value));
        }
    }
    return "INSERT INTO news_items (" + names + ") VALUES (" + placeholders + ")";
}

} // namespace

void recordNews(Connection& connection, NewsEntry const& entry)
{
    std::vector<SqlValue> values;
    std::string const sql = newsInsert(entry, nullptr, nullptr, values);
    connection.runLater(sql, values);
}

CommentWithNews::CommentWithNews(Connection& connection, Dialect dialect) : mConnection(connection)
{
    if (dialect != Dialect::Postgres)
        mTransaction.emplace(connection);
}

int64_t CommentWithNews::insert(std::string const& insert, std::vector<SqlValue> values, NewsEntry news)
{
    if (!mTransaction) {
        std::string const sql = "WITH inserted AS (" + insert + ") " +
                                newsInsert(news, "comment_id", "(SELECT id FROM inserted)", values) +
                                " RETURNING comment_id";
        return mConnection.run(sql, values).integer(0, 0);
    }
    news.commentId = mConnection.run(insert, values).integer(0, 0);
    recordNews(mConnection, news);
    mTransaction->commit();
    return news.commentId;
}

} // namespace quelm::service
