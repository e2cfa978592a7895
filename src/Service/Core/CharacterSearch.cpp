#include "Service/Core/CharacterSearch.h"

#include "Service/Core/CharacterQueries.h"
#include "Service/Core/RecordPage.h"
#include "Service/Http/FormFields.h"

namespace quelm::service {

namespace {

// Trigrams need three characters; shorter queries are matched by reading the names in order.
constexpr size_t kShortestIndexedQuery = 3;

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

// The same names as a plain substring test, which no trigram index serves: read along the name
// index, it finds the first pages of a query that many names hold after a few rows. SQLite reads
// the lower() the test needs from that index (its planner would read the table).
MatchCondition inNameOrder(Dialect dialect, std::string const& query)
{
    if (dialect == Dialect::Postgres)
        return {"accounts a", "strpos(lower(a.name), lower(?)) > 0", {query}};
    return {"accounts a INDEXED BY accounts_name", "instr(lower(a.name), lower(?)) > 0", {query}};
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

ServiceReply characterSearchPage(Connection& connection, Dialect dialect, Paging const& paging,
                                 std::string const& query, std::optional<int64_t> viewer)
{
    bool const indexed = utf8Length(query) >= kShortestIndexedQuery;
    // A short query is counted along the name index too: on SQLite that index holds the lower()
    // the test reads, so no account is read for it.
    MatchCondition const counted = indexed ? throughIndex(dialect, query) : inNameOrder(dialect, query);
    std::vector<SqlValue> values = counted.values;
    values.push_back(int64_t{kMostListedRecords});
    int64_t const total = connection
                              .run("SELECT COUNT(*) FROM (SELECT 1 FROM " + counted.from + " WHERE " + counted.where +
                                       " LIMIT ?) counted",
                                   values)
                              .integer(0, 0);
    PageWindow const window = pageWindow(paging);
    SqlRows rows;
    if (!window.empty()) {
        // Fewer matches than a list holds: all of them, sorted. More: they are common enough that
        // the name order reaches the page's soon.
        MatchCondition const reading =
            indexed && total < kMostListedRecords ? throughIndex(dialect, query) : inNameOrder(dialect, query);
        values = reading.values;
        values.push_back(window.limit);
        values.push_back(window.offset);
        rows = connection.run("SELECT " + summaryColumnsOfAccounts() + " FROM " + reading.from + " WHERE " +
                                  reading.where + " ORDER BY lower(a.name), a.id LIMIT ? OFFSET ?",
                              values);
    }
    return pageReply<CharacterSummaryRecord>(paging, total, rows, [viewer](SqlRows const& found, size_t row) {
        return summaryFromRow(found, row, viewer);
    });
}

} // namespace quelm::service
