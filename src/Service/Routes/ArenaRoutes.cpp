// The arena: leaderboards and a character's ghosts, one ghost, and duel results.

#include "Service/Core/RecordPage.h"
#include "Service/Core/Router.h"
#include "Service/Records/ArenaDuelResultRecord.h"
#include "Service/Records/ArenaGhostRecord.h"

#include <cstdlib>

namespace quelm::service {

namespace {

// Answers read-only arena requests with records built from SQL rows. Each handler leases a
// connection, picks a condition from the query or the path, and puts it behind one of two shared
// SELECT texts. Lists go through recordPage, while single records are queried directly and wrapped
// by singleRecordDocument. The row functions read columns by position, so a SELECT text and its
// row function have to change together. addArenaRoutes binds the handlers to their paths.
constexpr char const* kGhostSelect =
    "SELECT g.id, g.active, g.losses, g.wins, g.ranking, g.rating, g.offensive_rating, g.score, "
    "g.num_iron_meter_attacks, g.damage_towards_score, g.damage_towards_multiplier, a.name, g.tools, "
    "g.recording_id, g.character_id, g.highest_multiplier, g.largest_combo, g.most_blocks_popped_in_chain "
    "FROM ghosts g JOIN accounts a ON a.id = g.character_id";

// Joins accounts twice: o is the owner of the ghost, c the challenger. These are inner joins, so a
// duel whose ghost or either account is gone yields no row.
constexpr char const* kDuelSelect =
    "SELECT d.id, o.name, d.ghost_id, c.name, d.challenger_id, d.did_challenger_win, d.final_challenger_score, "
    "d.final_ghost_score, d.challenger_tools FROM duel_results d JOIN ghosts g ON g.id = d.ghost_id "
    "JOIN accounts o ON o.id = g.character_id JOIN accounts c ON c.id = d.challenger_id";

// "6:2,9:1" -> two tools.
std::vector<ToolBlock> toolsFrom(std::string const& text)
{
    std::vector<ToolBlock> tools;
    size_t start = 0;
    // Traced on "6:2,9:1": the first comma is at 3, giving "6:2" and start 4; no further comma is
    // found, so end becomes the size, 7, giving "9:1"; start is then 8 and the loop ends. An empty
    // text never enters the loop and gives no tools.
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string const item = text.substr(start, end - start);
        size_t const colon = item.find(':');
        // An item without a colon is skipped rather than refused. atoi reads a part that does not
        // start with a number as 0, so "x:2" still adds a tool.
        if (colon != std::string::npos)
            tools.push_back(
                ToolBlock{std::atoi(item.substr(0, colon).c_str()), std::atoi(item.substr(colon + 1).c_str())});
        start = end + 1;
    }
    return tools;
}

// Narrows the database's integer to the record's unsigned fields. No range check is made, so a
// negative value would wrap round to a large one.
unsigned int u(SqlRows const& rows, size_t row, size_t column)
{
    return static_cast<unsigned int>(rows.integer(row, column));
}

// The numbers are positions in kGhostSelect, counted from 0. A column inserted in the middle of
// that text shifts every later one here, so a new column is easiest to add at the end.
ArenaGhostRecord ghostFromRow(SqlRows const& rows, size_t i)
{
    ArenaGhostRecord ghost;
    ghost.id = rows.integer(i, 0);
    ghost.active = rows.integer(i, 1) != 0;
    ghost.losses = u(rows, i, 2);
    ghost.wins = u(rows, i, 3);
    ghost.ranking = u(rows, i, 4);
    ghost.rating = u(rows, i, 5);
    ghost.offensiveRating = u(rows, i, 6);
    ghost.score = u(rows, i, 7);
    ghost.numIronMeterAttacks = u(rows, i, 8);
    ghost.damageTowardsScore = static_cast<float>(rows.real(i, 9));
    ghost.damageTowardsMultiplier = static_cast<float>(rows.real(i, 10));
    ghost.characterName = rows.text(i, 11);
    // The tools are one text column, split here into blocks.
    ghost.tools = toolsFrom(rows.text(i, 12));
    ghost.recordingId = rows.integer(i, 13);
    ghost.characterId = rows.integer(i, 14);
    ghost.highestMultiplier = u(rows, i, 15);
    ghost.largestCombo = u(rows, i, 16);
    ghost.mostBlocksPoppedInChain = u(rows, i, 17);
    return ghost;
}

// Reads the columns of kDuelSelect by position: the ghost's owner gives the name in column 1, the
// challenger the name in column 3.
ArenaDuelResultRecord duelFromRow(SqlRows const& rows, size_t i)
{
    ArenaDuelResultRecord duel;
    duel.id = rows.integer(i, 0);
    duel.ghostName = rows.text(i, 1);
    duel.ghostId = rows.integer(i, 2);
    duel.characterName = rows.text(i, 3);
    duel.characterId = rows.integer(i, 4);
    duel.didChallengerWin = rows.integer(i, 5) != 0;
    duel.finalChallengerScore = static_cast<float>(rows.real(i, 6));
    duel.finalGhostScore = static_cast<float>(rows.real(i, 7));
    duel.challengerTools = toolsFrom(rows.text(i, 8));
    return duel;
}

// The aliases g and a must stay the same as in kGhostSelect, since one condition text is handed
// over together with both.
constexpr char const* kGhostCountFrom = "FROM ghosts g JOIN accounts a ON a.id = g.character_id";
// ghosts is joined because duelList's character condition reads g.character_id. The accounts joins
// of kDuelSelect supply names alone, and no condition here uses them.
constexpr char const* kDuelCountFrom = "FROM duel_results d JOIN ghosts g ON g.id = d.ghost_id";

ServiceReply ghostList(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    // Takes precedence over character_id. A value other than "1" is not refused but falls through
    // to the lists below.
    if (context.query("friends_leaderboard").value_or("") == "1") {
        // A friendship is a single row with either side as requester, so the condition unites both
        // directions. The caller's own ghosts are included too, which is why the same id is bound
        // three times.
        Account const account = context.requireCaller(connection);
        return recordPage<ArenaGhostRecord>(
            *connection, context, kGhostSelect, kGhostCountFrom,
            "g.active = 1 AND (g.character_id = ? OR g.character_id IN (SELECT target_id FROM friendships WHERE "
            "requester_id = ? AND accepted = 1 UNION SELECT requester_id FROM friendships WHERE target_id = ? AND "
            "accepted = 1))",
            {account.id, account.id, account.id}, "g.rating DESC, g.id", ghostFromRow);
    }
    if (auto const character = context.queryId("character_id")) {
        std::string where = "g.character_id = ?";
        std::vector<SqlValue> values{*character};
        // Without this parameter both active and inactive ghosts are listed. The value is appended
        // after the character's id, because the placeholders are filled in the order they appear
        // in the text.
        if (auto const active = context.query("active")) {
            if (*active != "0" && *active != "1")
                refuse(400, "bad active");
            where += " AND g.active = ?";
            values.push_back(int64_t{*active == "1" ? 1 : 0});
        }
        return recordPage<ArenaGhostRecord>(*connection, context, kGhostSelect, kGhostCountFrom, where, values,
                                            "g.id DESC", ghostFromRow);
    }
    // The world leaderboard, open to callers without credentials. Ordering by id after rating
    // keeps ghosts of equal rating in a fixed order, so that they do not change places between
    // pages.
    return recordPage<ArenaGhostRecord>(*connection, context, kGhostSelect, kGhostCountFrom, "g.active = 1", {},
                                        "g.rating DESC, g.id", ghostFromRow);
}

ServiceReply activeGhost(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    // With character_id anyone's active ghost can be read without credentials; the caller has to
    // be known just when the parameter is left out.
    std::optional<int64_t> character = context.queryId("character_id");
    if (!character)
        character = context.requireCaller(connection).id;
    // Should a character have several active ghosts, the one with the highest id is taken.
    SqlRows const rows = connection->run(std::string(kGhostSelect) +
                                             " WHERE g.character_id = ? AND g.active = 1 ORDER BY g.id DESC LIMIT 1",
                                         {*character});
    if (rows.empty())
        refuse(404, "no active ghost");
    return ServiceReply::xml(singleRecordDocument(ghostFromRow(rows, 0)));
}

ServiceReply showGhost(RouteContext& context, Segments const& segments)
{
    int64_t const id = pathId(withoutXml(segments[1]));
    Database::Lease connection = context.database.acquire();
    SqlRows const rows = connection->run(std::string(kGhostSelect) + " WHERE g.id = ?", {id});
    if (rows.empty())
        refuse(404, "no such ghost");
    return ServiceReply::xml(singleRecordDocument(ghostFromRow(rows, 0)));
}

ServiceReply duelList(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    // When both parameters are given, ghost_id decides and character_id is ignored.
    if (auto const ghost = context.queryId("ghost_id"))
        return recordPage<ArenaDuelResultRecord>(*connection, context, kDuelSelect, kDuelCountFrom, "d.ghost_id = ?",
                                                 {*ghost}, "d.id DESC", duelFromRow);
    // Finds the duels a character took part in on either side, as challenger or as owner of the
    // ghost, so the id is bound twice.
    if (auto const character = context.queryId("character_id"))
        return recordPage<ArenaDuelResultRecord>(*connection, context, kDuelSelect, kDuelCountFrom,
                                                 "(d.challenger_id = ? OR g.character_id = ?)",
                                                 {*character, *character}, "d.id DESC", duelFromRow);
    // No return follows, so this relies on refuse leaving by an exception.
    refuse(400, "ghost_id or character_id needed");
}

ServiceReply showDuel(RouteContext& context, Segments const& segments)
{
    int64_t const id = pathId(withoutXml(segments[1]));
    Database::Lease connection = context.database.acquire();
    SqlRows const rows = connection->run(std::string(kDuelSelect) + " WHERE d.id = ?", {id});
    if (rows.empty())
        refuse(404, "no such duel result");
    return ServiceReply::xml(singleRecordDocument(duelFromRow(rows, 0)));
}

} // namespace

void addArenaRoutes(Router& router)
{
    router.add("GET", "ghosts.xml", ghostList);
    router.add("GET", "ghosts/active.xml", activeGhost);
    router.add("GET", "ghosts/*.xml", showGhost);
    router.add("GET", "duel_results.xml", duelList);
    router.add("GET", "duel_results/*.xml", showDuel);
}

} // namespace quelm::service
