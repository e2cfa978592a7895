#include "Service/Storage/StoredNameKeys.h"

#include "Service/Storage/NameKey.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace quelm::service {

namespace {

// Accounts read at once: a page's keys are looked up and written in one statement each.
constexpr int64_t kAccountsPerPage = 500;

// A stored name as a log line may hold it: characters that do not show or that break the line
// as \u{...}, and so the backslash and the quote around it.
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
            std::snprintf(escaped, sizeof escaped, "\\u{%X}",
                          static_cast<unsigned>(character < 0 ? 0xFFFD : character));
            shown += escaped;
        }
    }
    return shown;
}

// "?, ?, ..., ?": `count` parameters.
std::string parameterList(size_t count)
{
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += i == 0 ? "?" : ", ?";
    return list;
}

// The keys of one column (a key column of accounts) as a page of accounts gets them, in the
// order of their ids: each key goes to the first account that asks for it, unless an account
// holds it already.
class KeyColumn
{
public:
    explicit KeyColumn(char const* column) : mColumn(column) {}

    // `wanted`: the page's keys, those the accounts want in this column.
    void readHolders(Connection& connection, std::vector<std::string> const& wanted)
    {
        mHolders.clear();
        if (wanted.empty())
            return;
        std::vector<SqlValue> values(wanted.begin(), wanted.end());
        SqlRows const held = connection.run(std::string("SELECT ") + mColumn + ", id FROM accounts WHERE " + mColumn +
                                                " IN (" + parameterList(values.size()) + ")",
                                            values);
        for (size_t row = 0; row < held.rows.size(); ++row)
            mHolders.emplace(held.text(row, 0), held.integer(row, 1));
    }
    // The account holding `key`, or nullopt when `id` takes it.
    std::optional<int64_t> take(int64_t id, std::string const& key)
    {
        auto const [holder, taken] = mHolders.emplace(key, id);
        if (!taken)
            return holder->second;
        return std::nullopt;
    }

private:
    char const* mColumn;
    std::map<std::string, int64_t> mHolders;
};

// The key columns of accounts, and each name's keys in their order.
constexpr std::array<char const*, 3> kKeyColumns = {"name_key", "name_shape_key", "name_capitals_key"};
using KeysInColumns = std::array<std::string, kKeyColumns.size()>;
KeysInColumns inColumns(NameKeys keys)
{
    return {std::move(keys.folded), std::move(keys.shape), std::move(keys.capitals)};
}

// The keys a page of accounts takes, written in one statement: on PostgreSQL each updated row
// is written again in every index of accounts (the names' trigram and piece indexes among
// them), so a row is updated once.
class TakenKeys
{
public:
    // `keys`: NULL for a key not taken.
    void add(int64_t id, std::array<SqlValue, kKeyColumns.size()> keys)
    {
        std::string row = "(CAST(? AS BIGINT)";
        for (size_t column = 0; column < kKeyColumns.size(); ++column)
            row += ", CAST(? AS TEXT)";
        mRows += (mRows.empty() ? "" : ", ") + row + ")";
        mValues.emplace_back(id);
        for (SqlValue& key : keys)
            mValues.push_back(std::move(key));
    }
    void write(Connection& connection)
    {
        if (mValues.empty())
            return;
        std::string assignments;
        for (size_t column = 0; column < kKeyColumns.size(); ++column)
            assignments += std::string(column ? ", " : "") + kKeyColumns[column] + " = COALESCE(given.column" +
                           std::to_string(column + 2) + ", accounts." + kKeyColumns[column] + ")";
        connection.run("UPDATE accounts SET " + assignments + " FROM (VALUES " + mRows +
                           ") AS given WHERE accounts.id = given.column1",
                       mValues);
        mRows.clear();
        mValues.clear();
    }

private:
    std::string mRows;
    std::vector<SqlValue> mValues;
};

// Forgets every key when the keys were made with another recipe or ICU than this program's: a
// new name's keys are compared with the stored ones, so all are made one way.
void forgetKeysMadeOtherwise(Connection& connection, LogLineWriter const& log)
{
    std::string const current = nameKeysMadeWith();
    SqlRows const made = connection.run("SELECT recipe FROM name_keys_made_with");
    if (!made.empty() && made.text(0, 0) == current)
        return;
    if (!made.empty()) {
        connection.run("UPDATE accounts SET name_key = NULL, name_shape_key = NULL, name_capitals_key = NULL "
                       "WHERE name_key IS NOT NULL OR name_shape_key IS NOT NULL OR name_capitals_key IS NOT NULL");
        if (log)
            log("names' keys made again with " + current + " (they were made with " + made.text(0, 0) + ")");
    }
    connection.run("DELETE FROM name_keys_made_with");
    connection.run("INSERT INTO name_keys_made_with (recipe) VALUES (?)", {current});
}

} // namespace

void keepNameKeys(Connection& connection, LogLineWriter const& log)
{
    forgetKeysMadeOtherwise(connection, log);
    std::vector<KeyColumn> columns(kKeyColumns.begin(), kKeyColumns.end());
    TakenKeys taken;
    size_t alike = 0;
    int64_t after = 0;
    for (;;) {
        SqlRows const page =
            connection.run("SELECT id, name, name_key, name_shape_key, name_capitals_key FROM accounts "
                           "WHERE (name_key || name_shape_key || name_capitals_key) IS NULL AND id > ? "
                           "ORDER BY id LIMIT ?",
                           {after, kAccountsPerPage});
        // A stored key's column in the page's rows.
        auto lacks = [&page](size_t row, size_t column) { return page.isNull(row, 2 + column); };
        std::vector<KeysInColumns> keys;
        std::vector<std::vector<std::string>> wanted(kKeyColumns.size());
        for (size_t row = 0; row < page.rows.size(); ++row) {
            keys.push_back(inColumns(nameKeysOf(page.text(row, 1))));
            for (size_t column = 0; column < kKeyColumns.size(); ++column)
                if (lacks(row, column))
                    wanted[column].push_back(keys.back()[column]);
        }
        for (size_t column = 0; column < kKeyColumns.size(); ++column)
            columns[column].readHolders(connection, wanted[column]);
        for (size_t row = 0; row < page.rows.size(); ++row) {
            int64_t const id = page.integer(row, 0);
            std::array<SqlValue, kKeyColumns.size()> takes;
            bool takesAny = false;
            std::optional<int64_t> holder;
            for (size_t column = 0; column < kKeyColumns.size(); ++column) {
                if (!lacks(row, column))
                    continue;
                std::optional<int64_t> const held = columns[column].take(id, keys[row][column]);
                if (held) {
                    holder = holder ? holder : held;
                } else {
                    takes[column] = SqlValue(keys[row][column]);
                    takesAny = true;
                }
            }
            if (takesAny)
                taken.add(id, std::move(takes));
            if (holder && log && ++alike <= kMostAlikeNamesLogged) {
                SqlRows const other = connection.run("SELECT name FROM accounts WHERE id = ?", {*holder});
                log("stored names look alike (both kept): account " + std::to_string(id) + " \"" +
                    shownInLog(page.text(row, 1)) + "\" and account " + std::to_string(*holder) + " \"" +
                    (other.empty() ? std::string() : shownInLog(other.text(0, 0))) + "\"");
            }
        }
        taken.write(connection);
        if (page.rows.size() < static_cast<size_t>(kAccountsPerPage))
            break;
        after = page.integer(page.rows.size() - 1, 0);
    }
    if (log && alike > kMostAlikeNamesLogged)
        log(std::to_string(alike - kMostAlikeNamesLogged) +
            " more stored names look like another account's (not listed, all kept)");
}

} // namespace quelm::service
