/*
 * Writes a NewsEntry as one row of news_items. newsInsert builds names, placeholders and values in
 * one pass over the newsColumns list, so the three cannot fall out of step, and recordNews hands
 * the result to the caller's connection without opening or committing a transaction.
 */
#include "Service/Core/NewsFeed.h"

#include <utility>

namespace quelm::service {

namespace {

// The default id 0, like a negative one, is stored as NULL: 7 stays 7, 0 becomes NULL.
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

// "INSERT INTO news_items (...) VALUES (?, ...)"; the bound values in `values`.
std::string newsInsert(NewsEntry const& entry, std::vector<SqlValue>& values)
{
    std::string names;
    std::string placeholders;
    // Only the literal column names enter the SQL text; the entry's own text is bound through
    // placeholders.
    for (auto& [name, value] : newsColumns(entry)) {
        if (!names.empty()) {
            names += ", ";
            placeholders += ", ";
        }
        names += name;
        placeholders += "?";
        values.push_back(std::move(value));
    }
    return "INSERT INTO news_items (" + names + ") VALUES (" + placeholders + ")";
}

} // namespace

void recordNews(Connection& connection, NewsEntry const& entry)
{
    std::vector<SqlValue> values;
    std::string const sql = newsInsert(entry, values);
    connection.runLater(sql, values);
}

} // namespace quelm::service
