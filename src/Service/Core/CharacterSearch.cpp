#include "Service/Core/CharacterSearch.h"

#include "Service/Core/CharacterQueries.h"
#include "Service/Core/RecordPage.h"
#include "Service/Core/Validation.h"
#include "Service/Http/FormFields.h"

#include <algorithm>
#include <set>

namespace quelm::service {

namespace {

// Trigrams need three characters; shorter queries are matched in name order or through an index
// of their own (shortQueryMatches).
constexpr size_t kShortestIndexedQuery = 3;

// What "lower(a.name) LIKE lower(?) ESCAPE '\'" takes for the names that hold `query`.
std::string containsPattern(std::string const& query)
{
    std::string pattern = "%";
    for (char c : query) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

struct MatchCondition
{
    std::string from;
    std::string where;
    std::vector<SqlValue> values;
};

// The names as the trigram index finds them. SQLite's index holds each name's lower() and
// matches the query's lower() as one FTS5 phrase (its own double quotes doubled), that is as a
// substring: exactly the names the LIKE condition below finds, without reading them.
// PostgreSQL's pg_trgm index serves the LIKE condition itself (and checks what it finds).
MatchCondition throughIndex(Dialect dialect, std::string const& query)
{
    if (dialect == Dialect::Sqlite && utf8Length(query) >= kShortestIndexedQuery)
        return {"accounts_name_search s JOIN accounts a ON a.id = s.rowid",
                "s.accounts_name_search MATCH '\"' || replace(lower(?), '\"', '\"\"') || '\"'",
                {query}};
    return {"accounts a", "lower(a.name) LIKE lower(?) ESCAPE '\\'", {containsPattern(query)}};
}

// The ids of the same names by a plain substring test (no trigram index serves it), in name
// order, with LIMIT and OFFSET; the query is the first value. Read along an index that holds
// each name's lower() (on PostgreSQL the name too, for the test) and not from the accounts, it
// reaches the first pages of a query that many names hold after a few entries.
std::string idsInNameOrder(Dialect dialect)
{
    return dialect == Dialect::Postgres
               ? "SELECT b.id FROM accounts b WHERE strpos(lower(b.name), lower(?)) > 0 "
                 "ORDER BY lower(b.name), b.id LIMIT ? OFFSET ?"
               : "SELECT b.id FROM accounts b INDEXED BY accounts_name WHERE instr(lower(b.name), lower(?)) > 0 "
                 "ORDER BY lower(b.name), b.id LIMIT ? OFFSET ?";
}

// Names read in name order to tell whether a short query is common: one that a tenth of them
// hold settles its count there and reaches any page soon in that order.
constexpr int64_t kProbedNames = 10000;
// On PostgreSQL each match the index finds is a visit to its account's row, dearer than reading
// on in name order while a hundredth of the names or more hold the query.
constexpr int64_t kCommonAmongProbedOnPostgres = kProbedNames / 100;

// The count of a short query's matches among the first kProbedNames names in name order, up to
// kMostListedRecords; the query is the second value. Read from the name order's index alone.
std::string matchesAmongFirstNames(Dialect dialect)
{
    return dialect == Dialect::Postgres
               ? "SELECT COUNT(*) FROM (SELECT 1 FROM (SELECT b.name FROM accounts b ORDER BY lower(b.name), b.id "
                 "LIMIT ?) p WHERE strpos(lower(p.name), lower(?)) > 0 LIMIT ?) counted"
               : "SELECT COUNT(*) FROM (SELECT 1 FROM (SELECT lower(b.name) AS lowered FROM accounts b INDEXED BY "
                 "accounts_name ORDER BY lower(b.name), b.id LIMIT ?) p WHERE instr(p.lowered, lower(?)) > 0 "
                 "LIMIT ?) counted";
}

// The ids of the names that hold a short query, from an index, as a SELECT with its values, and
// their count where already known; nullopt where no index can tell (see shortQueryMatches).
struct IdsMatching
{
    std::string select;
    std::vector<SqlValue> values;
    std::optional<int64_t> count = {};
};

std::string quotedPhrase(std::string const& text)
{
    std::string phrase = "\"";
    for (char c : text)
        phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
    return phrase + "\"";
}

// SQLite: the trigrams that hold the query, found among their rotations (those that begin with
// it: from it up to it followed by a byte no UTF-8 text holds); the names' index finds the names
// of each, read one trigram at a time until a list's worth are found (one query of them all
// joined by OR reads every name of each); and the names too short for a trigram. PostgreSQL: the
// index of each name's pieces of one or two characters, used where lower() leaves the query that
// short (it may lengthen characters other than ASCII ones).
std::optional<IdsMatching> shortQueryMatches(Connection& connection, Dialect dialect, std::string const& query)
{
    if (dialect == Dialect::Postgres) {
        bool const ascii = std::all_of(query.begin(), query.end(), [](char c) { return (c & 0x80) == 0; });
        if (!ascii && connection.run("SELECT length(lower(?))", {query}).integer(0, 0) > 2)
            return std::nullopt;
        return IdsMatching{"SELECT id FROM accounts WHERE name_pieces(lower(name)) @> ARRAY[lower(?)]", {query}};
    }
    std::set<int64_t> ids;
    auto add = [&ids](SqlRows const& found) {
        for (size_t i = 0; i < found.rows.size(); ++i)
            ids.insert(found.integer(i, 0));
    };
    add(connection.run("SELECT id FROM accounts WHERE length(name) < 3 AND instr(lower(name), lower(?)) > 0", {query}));
    SqlRows const trigrams = connection.run("SELECT trigram FROM name_trigrams WHERE rotation >= lower(?) "
                                            "AND rotation < lower(?) || x'F5' AND instr(trigram, lower(?)) > 0",
                                            {query, query, query});
    for (size_t i = 0; i < trigrams.rows.size() && ids.size() < static_cast<size_t>(kMostListedRecords); ++i)
        add(connection.run("SELECT rowid FROM accounts_name_search WHERE accounts_name_search MATCH ? LIMIT ?",
                           {quotedPhrase(trigrams.text(i, 0)), int64_t{kMostListedRecords}}));
    std::string list;
    for (int64_t id : ids)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    return IdsMatching{"SELECT value FROM json_each(?)", {"[" + list + "]"},
                       std::min<int64_t>(static_cast<int64_t>(ids.size()), kMostListedRecords)};
}

// kSummaryColumns of the accounts `a`, apart from the index's own columns.
std::string const& summaryColumnsOfAccounts()
{
    static std::string const columns = [] {
        std::string qualified = "a.";
        for (char const* c = kSummaryColumns; *c; ++c) {
            qualified += *c;
            if (*c == ',') {
                while (c[1] == ' ')
                    ++c;
                qualified += " a.";
            }
        }
        return qualified;
    }();
    return columns;
}

} // namespace

ServiceReply characterSearchPage(Connection& connection, Dialect dialect, Paging const& paging,
                                 std::string const& query, std::optional<int64_t> viewer)
{
    PageWindow const window = pageWindow(paging);
    auto reply = [&](int64_t total, SqlRows const& rows) {
        return pageReply<CharacterSummaryRecord>(paging, total, rows, [viewer](SqlRows const& matched, size_t row) {
            return summaryFromRow(matched, row, viewer);
        });
    };
    if (!someNameMayHold(query))
        return reply(0, {});
    // The matches that number fewer than a list holds, all of them sorted: the page.
    auto fewMatches = [&](std::string const& from, std::string const& where, std::vector<SqlValue> values) {
        values.push_back(window.limit);
        values.push_back(window.offset);
        return connection.run("SELECT " + summaryColumnsOfAccounts() + " FROM " + from + " WHERE " + where +
                                  " ORDER BY lower(a.name), a.id LIMIT ? OFFSET ?",
                              values);
    };
    auto countUpToList = [&](std::string const& select, std::vector<SqlValue> values) {
        values.push_back(int64_t{kMostListedRecords});
        return connection.run("SELECT COUNT(*) FROM (" + select + " LIMIT ?) counted", values).integer(0, 0);
    };
    size_t const length = utf8Length(query);
    int64_t total = 0;
    // Where the page is not read from an index, it is read in name order.
    std::optional<SqlRows> rows;
    if (length >= kShortestIndexedQuery) {
        MatchCondition const found = throughIndex(dialect, query);
        // SQLite's index alone counts its matches (they are exact), without reading accounts.
        std::string const from = dialect == Dialect::Sqlite ? "accounts_name_search s" : found.from;
        total = countUpToList("SELECT 1 FROM " + from + " WHERE " + found.where, found.values);
        if (total < kMostListedRecords)
            rows = window.empty() ? SqlRows{} : fewMatches(found.from, found.where, found.values);
    } else {
        // A short query that many names hold is counted and paged in name order; one that few
        // hold would be read there to the last name, and is found through an index instead. (Every
        // name holds the empty query: fewer matches than a list holds means that all were read.)
        total = connection.run(matchesAmongFirstNames(dialect), {kProbedNames, query, int64_t{kMostListedRecords}})
                    .integer(0, 0);
        bool const common = total >= (dialect == Dialect::Postgres ? kCommonAmongProbedOnPostgres : kMostListedRecords);
        std::optional<IdsMatching> const matching =
            length == 0 || common ? std::nullopt : shortQueryMatches(connection, dialect, query);
        if (matching) {
            total = matching->count ? *matching->count : countUpToList(matching->select, matching->values);
            if (total < kMostListedRecords)
                rows = window.empty() ? SqlRows{}
                                      : fewMatches("accounts a", "a.id IN (" + matching->select + ")", matching->values);
        } else if (length > 0 && total < kMostListedRecords) {
            total = connection
                        .run("SELECT COUNT(*) FROM (" + idsInNameOrder(dialect) + ") counted",
                             {query, int64_t{kMostListedRecords}, int64_t{0}})
                        .integer(0, 0);
        }
    }
    if (!rows && !window.empty()) {
        // Common enough that the name order reaches the page's soon.
        rows = connection.run("SELECT " + summaryColumnsOfAccounts() + " FROM accounts a WHERE a.id IN (" +
                                  idsInNameOrder(dialect) + ") ORDER BY lower(a.name), a.id",
                              {query, window.limit, window.offset});
    }
    return reply(total, rows ? *rows : SqlRows{});
}

} // namespace quelm::service
