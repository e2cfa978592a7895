#include "Service/Core/CharacterSearch.h"

#include "Service/Core/CharacterQueries.h"
#include "Service/Core/RecordPage.h"
#include "Service/Http/FormFields.h"

namespace quelm::service {

namespace {

// Trigrams need three characters; shorter queries are matched by reading the names in order.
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
    bool const indexed = utf8Length(query) >= kShortestIndexedQuery;
    MatchCondition const found = throughIndex(dialect, query);
    int64_t total = 0;
    if (indexed) {
        // SQLite's index alone counts its matches (they are exact), without reading accounts.
        std::vector<SqlValue> values = found.values;
        values.push_back(int64_t{kMostListedRecords});
        std::string const from = dialect == Dialect::Sqlite ? "accounts_name_search s" : found.from;
        total = connection
                    .run("SELECT COUNT(*) FROM (SELECT 1 FROM " + from + " WHERE " + found.where + " LIMIT ?) counted",
                         values)
                    .integer(0, 0);
    } else {
        total = connection
                    .run("SELECT COUNT(*) FROM (" + idsInNameOrder(dialect) + ") counted",
                         {query, int64_t{kMostListedRecords}, int64_t{0}})
                    .integer(0, 0);
    }
    PageWindow const window = pageWindow(paging);
    SqlRows rows;
    if (!window.empty() && indexed && total < kMostListedRecords) {
        // Fewer matches than a list holds: all of them, sorted.
        std::vector<SqlValue> values = found.values;
        values.push_back(window.limit);
        values.push_back(window.offset);
        rows = connection.run("SELECT " + summaryColumnsOfAccounts() + " FROM " + found.from + " WHERE " + found.where +
                                  " ORDER BY lower(a.name), a.id LIMIT ? OFFSET ?",
                              values);
    } else if (!window.empty()) {
        // More, or a short query: common enough that the name order reaches the page's soon.
        rows = connection.run("SELECT " + summaryColumnsOfAccounts() + " FROM accounts a WHERE a.id IN (" +
                                  idsInNameOrder(dialect) + ") ORDER BY lower(a.name), a.id",
                              {query, window.limit, window.offset});
    }
    return pageReply<CharacterSummaryRecord>(paging, total, rows, [viewer](SqlRows const& matched, size_t row) {
        return summaryFromRow(matched, row, viewer);
    });
}

} // namespace quelm::service
