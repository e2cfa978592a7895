// Wall comments: a wall's page (a character's, or a ghost's: the comments offering it as a
// challenge or telling of a duel against it), one comment, and posting. The poster and the time of a new
// comment are the caller's account and the server clock, whatever the form says.

#include "Network/WireKeys/WallCommentWireKeys.h"
#include "Service/Core/CommentPosting.h"
#include "Service/Core/RecordPage.h"
#include "Service/Core/Router.h"
#include "Service/Core/Validation.h"
#include "Service/Records/WallCommentRecord.h"

#include <charconv>
#include <utility>

namespace quelm::service {

namespace {

// Reads and posts wall comments. Listing and single reads share one SELECT text and
// commentFromRow, which takes its columns by position. Posting checks the form's fields first,
// then takes a connection and hands a NewComment to storeComment, and answers with a record put
// together from the checked fields and what storeComment returned.
constexpr char const* kCommentSelect = "SELECT c.id, c.created_at, c.body, c.wall_owner_id, c.poster_id, c.ghost_id, "
                                       "c.duel_result_id FROM comments c";
// The alias c is relied on by the conditions in commentList and is passed to newestRecordPage
// separately, so a change of alias has to reach all of them.
constexpr char const* kCommentTable = "comments c";

// The positions follow kCommentSelect. Column 3 is the wall's owner, the receiver, and column 4
// the poster; swapping them would turn the comment's direction round.
WallCommentRecord commentFromRow(SqlRows const& rows, size_t i)
{
    WallCommentRecord comment;
    comment.id = rows.integer(i, 0);
    comment.timestamp = rows.real(i, 1);
    comment.body = rows.text(i, 2);
    comment.characterToId = rows.integer(i, 3);
    comment.characterFromId = rows.integer(i, 4);
    comment.ghostId = rows.integer(i, 5);
    comment.duelResultId = rows.integer(i, 6);
    return comment;
}

ServiceReply commentList(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    // A ghost's wall has two sources, given as separate branches: comments naming the ghost
    // itself, and comments naming a duel result fought against it. If character_id is sent too, it
    // is ignored.
    if (auto const ghost = context.queryId("ghost_id"))
        return newestRecordPage<WallCommentRecord>(
            *connection, context, kCommentSelect, kCommentTable, "c",
            {{"c.ghost_id = ?", {*ghost}},
             {"c.duel_result_id IN (SELECT id FROM duel_results WHERE ghost_id = ?)", {*ghost}}},
            commentFromRow);
    if (auto const character = context.queryId("character_id"))
        return newestRecordPage<WallCommentRecord>(*connection, context, kCommentSelect, kCommentTable, "c",
                                                   {{"c.wall_owner_id = ?", {*character}}}, commentFromRow);
    // There is no list of all comments: a request naming neither is refused. The function ends
    // here without a return, so refuse has to throw.
    refuse(400, "ghost_id or character_id needed");
}

ServiceReply showComment(RouteContext& context, Segments const& segments)
{
    int64_t const id = pathId(withoutXml(segments[1]));
    Database::Lease connection = context.database.acquire();
    SqlRows const rows = connection->run(std::string(kCommentSelect) + " WHERE c.id = ?", {id});
    if (rows.empty())
        refuse(404, "no such comment");
    return ServiceReply::xml(singleRecordDocument(commentFromRow(rows, 0)));
}

// A field of the posted comment: its key inside the element's scope ("comment[body]").
std::string formField(char const* key) { return std::string(WallCommentWireKeys::kElementName) + "[" + key + "]"; }

// The id of a reference field ("comment[ghost][id]"); 0 when absent; refused when malformed.
int64_t referenceId(FormFields const& fields, char const* reference)
{
    // Used both to look the field up and to name it in the refusal, so the sender sees which
    // reference was wrong.
    std::string const name = formField(reference) + "[id]";
    auto const text = fieldValue(fields, name);
    if (!text || text->empty())
        return 0;
    int64_t value = 0;
    // The whole text must be a number from 1 to 2147483647. For "12x" reading stops at the x, so
    // end is not the end of the text and the field is refused. An explicit "0" is refused too,
    // although an absent or empty field gives 0.
    auto const [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value <= 0 || value > 0x7fffffff)
        refuse(400, std::string("bad ") + name);
    return value;
}

ServiceReply postComment(RouteContext& context, Segments const&)
{
    FormFields const fields = context.bodyFields();
    // A missing body becomes an empty text, which the check below refuses like a blank one.
    std::string const body = fieldValue(fields, formField(WallCommentWireKeys::kBody)).value_or("");
    // Finding nothing but spaces, tabs and line breaks means the comment is blank. The text is
    // tested but not trimmed, so surrounding blanks are stored as sent. Length is counted in
    // characters, not bytes.
    if (body.find_first_not_of(" \r\n\t") == std::string::npos || utf8Length(body) > kMaxCommentLength ||
        !isPrintableUtf8(body, true))
        refuse(400, "the comment must have 1 to 500 characters");
    // The references are read before a connection is taken, so a malformed one is refused without
    // using the database. Here 0 stands for "not given" and is passed on as such.
    int64_t const wallOwner = referenceId(fields, WallCommentWireKeys::kCharacterTo);
    int64_t const ghost = referenceId(fields, WallCommentWireKeys::kGhost);
    int64_t const duelResult = referenceId(fields, WallCommentWireKeys::kDuelResult);

    NewComment comment;
    comment.body = body;
    comment.wallOwnerId = wallOwner;
    comment.ghostId = ghost;
    comment.duelResultId = duelResult;
    Database::Lease connection = context.database.acquire();
    StoredComment const stored = storeComment(context, connection, comment);
    // The values are positional and must keep the order of the record's fields: receiver before
    // poster, ghost before duel result. The id, time and poster come from what was stored, which
    // saves reading the row back.
    WallCommentRecord const record{stored.id, stored.timestamp, body, wallOwner, stored.posterId, ghost, duelResult};
    return ServiceReply::xml(singleRecordDocument(record));
}

} // namespace

void addCommentRoutes(Router& router)
{
    // The same path serves two methods: GET lists and POST stores.
    router.add("GET", "comments.xml", commentList);
    router.add("POST", "comments.xml", postComment);
    router.add("GET", "comments/*.xml", showComment);
}

} // namespace quelm::service
