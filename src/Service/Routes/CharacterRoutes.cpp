// Characters: one by id or by device, the caller's friends and friend requests, the name
// search, and asking for, accepting or ending a friendship.

#include "Service/Core/CharacterQueries.h"
#include "Service/Core/CharacterSearch.h"
#include "Service/Core/NewsFeed.h"
#include "Service/Core/RecordPage.h"
#include "Service/Core/Router.h"
#include "Service/Core/Validation.h"
#include "Service/Storage/Migrations.h"

namespace quelm::service {

namespace {

// The friend lists, bounded as every list is.
ServiceReply summaryPage(Connection& connection, RouteContext& context, std::string const& where,
                         std::vector<SqlValue> values, char const* order, std::optional<int64_t> viewer)
{
    // Built once, on the first call, and kept for the life of the process, so the pointer passed
    // on below stays valid.
    static std::string const select = std::string("SELECT ") + kSummaryColumns + " FROM accounts a";
    // The row function carries the viewer along, because a summary is made from the row and from
    // who is looking at it.
    return recordPage<CharacterSummaryRecord>(
        connection, context, select.c_str(), "FROM accounts a", where, std::move(values), order,
        [viewer](SqlRows const& rows, size_t row) { return summaryFromRow(rows, row, viewer); });
}

// Credentials are optional here: without them the summary is loaded with no viewer instead of
// being refused.
ServiceReply showCharacter(RouteContext& context, Segments const& segments)
{
    int64_t const id = pathId(withoutXml(segments[1]));
    Database::Lease connection = context.database.acquire();
    std::optional<Account> const viewer = context.caller(connection);
    auto summary = loadSummary(*connection, id, viewer ? std::optional<int64_t>(viewer->id) : std::nullopt);
    if (!summary)
        refuse(404, "no such character");
    return ServiceReply::xml(singleRecordDocument(*summary));
}

ServiceReply showCharacterOfDevice(RouteContext& context, Segments const& segments)
{
    Database::Lease connection = context.database.acquire();
    // The star in this path stands for a device identifier, not a character's id, so it goes to
    // requireDevice as text and not through pathId. The account found is then both the character
    // shown and the viewer.
    Account const account = context.requireDevice(connection, segments[1]);
    auto summary = loadSummary(*connection, account.id, account.id);
    if (!summary)
        refuse(404, "no such character");
    return ServiceReply::xml(singleRecordDocument(*summary));
}

// Lists the other side of each accepted friendship. The caller may be requester or target in the
// row, so each half of the UNION selects the opposite column. Names are sorted without regard to
// case, with the id settling equal names.
ServiceReply friends(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    return summaryPage(*connection, context,
                       "a.id IN (SELECT target_id FROM friendships WHERE requester_id = ? AND accepted = 1 "
                       "UNION SELECT requester_id FROM friendships WHERE target_id = ? AND accepted = 1)",
                       {account.id, account.id}, "lower(a.name), a.id", account.id);
}

// Looks in one direction alone: requests the caller has sent are not listed, because the caller
// would be the requester in those rows. Once accepted, a row moves from this list to that of
// friends.
ServiceReply incomingFriends(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    return summaryPage(*connection, context,
                       "a.id IN (SELECT requester_id FROM friendships WHERE target_id = ? AND accepted = 0)",
                       {account.id}, "lower(a.name), a.id", account.id);
}

ServiceReply search(RouteContext& context, Segments const&)
{
    // A missing query is treated as an empty one and still searched, not refused.
    std::string const query = context.query("query").value_or("");
    // The limit counts characters, not bytes, so a name in a non-Latin script gets the same room.
    // It is checked before a connection is taken.
    if (utf8Length(query) > kMaxSearchLength)
        refuse(400, "query too long");
    Database::Lease connection = context.database.acquire();
    std::optional<Account> const viewer = context.caller(connection);
    // The search gets the database's dialect as well, unlike the other lists here, which use one
    // SQL text throughout.
    return characterSearchPage(*connection, context.database.dialect(), context.paging(), query,
                               viewer ? std::optional<int64_t>(viewer->id) : std::nullopt);
}

// Serves both for asking and for accepting: which of the two happens depends on whether the other
// character has already asked.
ServiceReply addFriend(RouteContext& context, Segments const& segments)
{
    int64_t const other = pathId(segments[1]);
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    // Must come before the insert, since nothing in the statement itself compares the two ids.
    if (other == account.id)
        refuse(400, "a character cannot befriend itself");
    // Opened before the check that the character exists, so that the check, the friendship row and
    // its news belong to one transaction. A refusal leaves before the commit is reached.
    WriteTransaction transaction(*connection);
    if (connection->run("SELECT id FROM accounts WHERE id = ?", {other}).empty())
        refuse(404, "no such character");
    // One statement, so that requests arriving together cannot both pass a check: the pair index
    // holds A-B and B-A as one friendship. A new row is a request; the other's open request
    // becomes a friendship; anything else (asked already, friends already) changes nothing.
    SqlRows const changed = connection->run(
        std::string("INSERT INTO friendships (requester_id, target_id, accepted) VALUES (?, ?, 0) ON CONFLICT (") +
            kFriendshipPair +
            ") DO UPDATE SET accepted = 1 "
            "WHERE friendships.requester_id = excluded.target_id AND friendships.accepted = 0 RETURNING accepted",
        {account.id, other});
    // The returned value tells the cases apart. If 5 asks 8, a row (5, 8, 0) is inserted and 0
    // comes back: a request. If 8 then asks 5, the stored requester 5 equals the new target 5, so
    // the row is updated and 1 comes back: accepted. If 5 asks twice, the WHERE fails, no row
    // comes back and no news is written.
    if (!changed.empty() && changed.integer(0, 0) == 0)
        recordNews(*connection, NewsEntry{context.now(), account.name, account.name + " asks to be your friend",
                                          kFriendshipRequestedType, 0, 0, 0, account.id, other, false, true});
    else if (!changed.empty())
        recordNews(*connection, NewsEntry{context.now(), account.name, account.name + " accepted your friend request",
                                          kFriendshipAcceptedType, 0, 0, 0, account.id, other, false, true});
    // Reached also when nothing changed, so repeating a request gets the same empty answer as the
    // first.
    transaction.commit();
    return ServiceReply::empty();
}

// One deletion covers ending a friendship, withdrawing one's own request and turning down
// another's. Say 5 calls this for 8: a deleted row with requester 8 and accepted 0 was a request
// turned down, and 8 gets news. With requester 5, or accepted 1, the row goes without any news.
ServiceReply removeFriend(RouteContext& context, Segments const& segments)
{
    int64_t const other = pathId(segments[1]);
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    // Keeps the deletion and its news together: either both are stored or neither is.
    WriteTransaction transaction(*connection);
    if (connection->run("SELECT id FROM accounts WHERE id = ?", {other}).empty())
        refuse(404, "no such character");
    // What was deleted is what the answer tells: two removals at once tell it once.
    SqlRows const removed = connection->run("DELETE FROM friendships WHERE (requester_id = ? AND target_id = ?) OR "
                                            "(requester_id = ? AND target_id = ?) RETURNING requester_id, accepted",
                                            {account.id, other, other, account.id});
    // Turning down a request tells the one who asked.
    if (!removed.empty() && removed.integer(0, 0) == other && removed.integer(0, 1) == 0)
        recordNews(*connection,
                   NewsEntry{context.now(), account.name, account.name + " turned down your friend request",
                             kFriendshipDeniedType, 0, 0, 0, account.id, other, false, true});
    // Having no friendship to remove is not an error; the answer is the same empty one.
    transaction.commit();
    return ServiceReply::empty();
}

} // namespace

void addCharacterRoutes(Router& router)
{
    router.add("GET", "characters/friends.xml", friends);
    router.add("GET", "characters/incoming_friends.xml", incomingFriends);
    router.add("GET", "characters.xml", search);
    router.add("GET", "characters/*/show_via_device_identifier.xml", showCharacterOfDevice);
    router.add("POST", "characters/*/add_friend.xml", addFriend);
    router.add("DELETE", "characters/*/remove_friend.xml", removeFriend);
    router.add("GET", "characters/*.xml", showCharacter);
}

} // namespace quelm::service
