#include "Service/Core/NewsFeed.h"

namespace quelm::service {

namespace {
SqlValue idOrNull(int64_t id) { return id > 0 ? SqlValue(id) : SqlValue(nullptr); }
} // namespace

void recordNews(Connection& connection, NewsEntry const& entry)
{
    connection.runLater(
        "INSERT INTO news_items (created_at, header, body, activity_type, ghost_id, duel_result_id, "
        "comment_id, character_id, audience_id, is_world, is_private) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {entry.timestamp, entry.header, entry.body, entry.activityType, idOrNull(entry.ghostId),
         idOrNull(entry.duelResultId), idOrNull(entry.commentId), idOrNull(entry.characterId),
         idOrNull(entry.audienceId), int64_t{entry.world ? 1 : 0}, int64_t{entry.isPrivate ? 1 : 0}});
}

} // namespace quelm::service
