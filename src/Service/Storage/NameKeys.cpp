/*
 * Gives accounts whose name_key is null a key and a rank, then reports names that share a key.
 * Both steps work through the accounts table: the first writes name_key and name_key_rank, and the
 * second finds its pairs by reading them back, so filling has to come first. Names themselves are
 * only read, and are escaped before they reach the log.
 */
#include "Service/Storage/NameKeys.h"

#include "Service/Storage/NameKey.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <map>
#include <vector>

namespace quelm::service {

namespace {

struct KeyedRow
{
    int64_t id;
    std::string key;
};

// Fills the keys in id order: a key's first row gets the rank after those its key holds already.
void fillMissingKeys(Connection& connection)
{
    SqlRows const missing = connection.run("SELECT id, name FROM accounts WHERE name_key IS NULL ORDER BY id");
    // Grouping by key needs one rank query per key; the ids in each group stay ascending because
    // the rows were read in id order.
    std::map<std::string, std::vector<int64_t>> idsByKey;
    for (size_t row = 0; row < missing.rows.size(); ++row)
        idsByKey[nameKey(missing.text(row, 1))].push_back(missing.integer(row, 0));
    for (auto const& [key, ids] : idsByKey) {
        // MAX over no rows is NULL, so a new key starts at 0. A key already held with ranks 0 and
        // 1 gives its next rows 2 and 3.
        int64_t rank =
            connection.run("SELECT COALESCE(MAX(name_key_rank) + 1, 0) FROM accounts WHERE name_key = ?", {key})
                .integer(0, 0);
        for (int64_t const id : ids)
            connection.run("UPDATE accounts SET name_key = ?, name_key_rank = ? WHERE id = ?", {key, rank++, id});
    }
}

// A stored name as a log line may hold it: characters that do not show or break the line as
// \u{...}, as well as the backslash and the quote around it.
std::string shownInLog(std::string const& name)
{
    std::string shown;
    int32_t const length = static_cast<int32_t>(name.size());
    for (int32_t at = 0; at < length;) {
        int32_t const start = at;
        UChar32 character = 0;
        U8_NEXT(name.data(), at, length, character);
        bool const plain = character >= 0 && character != '\\' && character != '"' &&
                           (character == ' ' || u_isgraph(character)) &&
                           !u_hasBinaryProperty(character, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
                           !u_hasBinaryProperty(character, UCHAR_BIDI_CONTROL);
        if (plain) {
            shown.append(name, static_cast<size_t>(start), static_cast<size_t>(at - start));
        } else {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u{%X}", static_cast<unsigned>(character < 0 ? 0xFFFD : character));
            shown += escaped;
        }
    }
    return shown;
}

// Rows of a rank above 0 with an earlier row of their key: each with the first such row.
constexpr char const* kAlikeNames = "FROM accounts a JOIN accounts b ON b.name_key = a.name_key AND b.id < a.id "
                                    "WHERE a.name_key_rank > 0";

void logAlikeNames(Connection& connection, LogLineWriter const& log)
{
    // MIN gives one line per later account: ids 4, 7 and 9 under one key, ranked 0 to 2, give 7
    // with 4 and 9 with 4.
    SqlRows const alike = connection.run(std::string("SELECT a.id, MIN(b.id) ") + kAlikeNames +
                                             " GROUP BY a.id ORDER BY a.id LIMIT ?",
                                         {static_cast<int64_t>(kMostAlikeNamesLogged)});
    for (size_t row = 0; row < alike.rows.size(); ++row) {
        int64_t const later = alike.integer(row, 0);
        int64_t const earlier = alike.integer(row, 1);
        // The join made `earlier` the smaller id, so ordering by id puts it in row 0 and `later`
        // in row 1.
        SqlRows const names =
            connection.run("SELECT id, name FROM accounts WHERE id IN (?, ?) ORDER BY id", {earlier, later});
        if (names.rows.size() != 2)
            continue;
        log("stored names look alike (both kept): account " + std::to_string(later) + " \"" +
            shownInLog(names.text(1, 1)) + "\" and account " + std::to_string(earlier) + " \"" +
            shownInLog(names.text(0, 1)) + "\"");
    }
    // A list shorter than the limit is complete, so the count is needed only when the limit was
    // reached.
    if (alike.rows.size() < kMostAlikeNamesLogged)
        return;
    // DISTINCT matters because the join repeats an account for each earlier row of its key. With
    // 23 such accounts the last line tells of 3 more; with exactly 20 there is none.
    int64_t const all =
        connection.run(std::string("SELECT COUNT(DISTINCT a.id) ") + kAlikeNames).integer(0, 0);
    if (all > static_cast<int64_t>(kMostAlikeNamesLogged))
        log(std::to_string(all - static_cast<int64_t>(kMostAlikeNamesLogged)) +
            " more stored names look like an earlier account's (not listed)");
}

} // namespace

void keepNameKeys(Connection& connection, LogLineWriter const& log)
{
    fillMissingKeys(connection);
    if (log)
        logAlikeNames(connection, log);
}

} // namespace quelm::service
