// News items: a character's feed, the caller's ticker, and one item.

#include "Service/Core/NewsFeed.h"
#include "Service/Core/RecordPage.h"
#include "Service/Core/Router.h"
#include "Service/Records/NewsItemRecord.h"

namespace quelm::service {

namespace {

// Comments to everybody stay "recent broadcasts" this long.
constexpr double kRecentBroadcastSeconds = 3600;

constexpr char const* kNewsSelect = "SELECT n.id, n.created_at, n.header, n.body, n.activity_type, n.ghost_id, "
                                    "n.duel_result_id, n.comment_id, n.character_id FROM news_items n";
constexpr char const* kNewsTable = "news_items n";

NewsItemRecord newsFromRow(SqlRows const& rows, size_t i)
{
    NewsItemRecord item;
    item.id = rows.integer(i, 0);
    item.timestamp = rows.real(i, 1);
    item.header = rows.text(i, 2);
    item.body = rows.text(i, 3);
    item.activityType = rows.text(i, 4);
    item.ghostId = rows.integer(i, 5);
    item.duelResultId = rows.integer(i, 6);
    item.commentId = rows.integer(i, 7);
    item.characterId = rows.integer(i, 8);
    return item;
}

bool flag(RouteContext& context, char const* name)
{
    auto const value = context.query(name);
    if (value && *value != "0" && *value != "1")
        refuse(400, std::string("bad ") + name);
    return value && *value == "1";
}

// A character's feed: the public items about the character, and for the character's own reader
// also the private items meant for them (friend requests and their answers). The game sends its
// credentials only when challenged, so a feed asked for without credentials is challenged when
// it holds private items: the owner answers and sees them; anyone else answers and sees the
// public part. A feed without private items answers everybody at once.
ServiceReply characterFeed(RouteContext& context, Database::Lease& connection, int64_t character)
{
    std::optional<Account> const viewer = context.caller(connection);
    if (!viewer &&
        !connection->run("SELECT 1 FROM news_items WHERE audience_id = ? AND is_private = 1 LIMIT 1", {character})
             .empty())
        throw RequestRefused{ServiceReply::unauthorised()};
    int64_t const ownReader = viewer && viewer->id == character ? character : int64_t{0};
    return newestRecordPage<NewsItemRecord>(*connection, context, kNewsSelect, kNewsTable, "n",
                                            {{"n.character_id = ? AND n.is_private = 0", {character}},
                                             {"n.audience_id = ? AND n.is_private = 1", {ownReader}}},
                                            newsFromRow);
}

ServiceReply newsList(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    if (auto const character = context.queryId("character_id"))
        return characterFeed(context, connection, *character);
    Account const account = context.requireCaller(connection);
    std::vector<ListBranch> branches{{"n.audience_id = ?", {account.id}}};
    if (flag(context, "include_world"))
        branches.push_back({"n.is_world = 1", {}});
    if (flag(context, "include_recent_broadcasts"))
        branches.push_back({"n.activity_type = ? AND n.created_at > ?",
                            {std::string(kGlobalCommentType), context.now() - kRecentBroadcastSeconds},
                            "n.created_at"});
    if (auto const last = context.queryId("last_id"))
        for (ListBranch& branch : branches) {
            branch.where += " AND n.id > ?";
            branch.values.emplace_back(*last);
        }
    return newestRecordPage<NewsItemRecord>(*connection, context, kNewsSelect, kNewsTable, "n", branches, newsFromRow);
}

ServiceReply showNews(RouteContext& context, Segments const& segments)
{
    int64_t const id = pathId(withoutXml(segments[1]));
    Database::Lease connection = context.database.acquire();
    std::optional<Account> const viewer = context.caller(connection);
    SqlRows const rows =
        connection->run(std::string(kNewsSelect) + " WHERE n.id = ? AND (n.is_private = 0 OR n.audience_id = ?)",
                        {id, viewer ? viewer->id : int64_t{0}});
    if (rows.empty()) {
        // A private item asked for without credentials: its reader answers the challenge.
        if (!viewer && !connection->run("SELECT 1 FROM news_items WHERE id = ? AND is_private = 1", {id}).empty())
            throw RequestRefused{ServiceReply::unauthorised()};
        refuse(404, "no such news item");
    }
    return ServiceReply::xml(singleRecordDocument(newsFromRow(rows, 0)));
}

} // namespace

void addNewsRoutes(Router& router)
{
    router.add("GET", "tracked_activities.xml", newsList);
    router.add("GET", "tracked_activities/*.xml", showNews);
}

} // namespace quelm::service
