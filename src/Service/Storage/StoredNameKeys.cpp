#include "Service/Storage/StoredNameKeys.h"

#include "Service/Storage/NameKey.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <optional>

namespace quelm::service {

namespace {

// Accounts read at once.
constexpr int64_t kPage = 1000;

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

// The account holding `key` in `column`, if one does.
std::optional<int64_t> holderOf(Connection& connection, char const* column, std::string const& key)
{
    SqlRows const rows =
        connection.run(std::string("SELECT id FROM accounts WHERE ") + column + " = ? LIMIT 1", {key});
    if (rows.empty())
        return std::nullopt;
    return rows.integer(0, 0);
}

// Sets the key of `column` unless another account holds it; returns that account.
std::optional<int64_t> takeKey(Connection& connection, int64_t id, char const* column, std::string const& key)
{
    std::optional<int64_t> const holder = holderOf(connection, column, key);
    if (!holder)
        connection.run(std::string("UPDATE accounts SET ") + column + " = ? WHERE id = ?", {key, id});
    return holder;
}

} // namespace

void keepNameKeys(Connection& connection, LogLineWriter const& log)
{
    size_t alike = 0;
    int64_t after = 0;
    for (;;) {
        SqlRows const page = connection.run(
            "SELECT id, name, name_key, name_shape_key FROM accounts "
            "WHERE (name_key IS NULL OR name_shape_key IS NULL) AND id > ? ORDER BY id LIMIT ?",
            {after, kPage});
        for (size_t row = 0; row < page.rows.size(); ++row) {
            int64_t const id = page.integer(row, 0);
            std::string const name = page.text(row, 1);
            NameKeys const keys = nameKeysOf(name);
            std::optional<int64_t> holder;
            if (page.isNull(row, 2))
                holder = takeKey(connection, id, "name_key", keys.folded);
            if (page.isNull(row, 3)) {
                std::optional<int64_t> const shapeHolder = takeKey(connection, id, "name_shape_key", keys.shape);
                if (!holder)
                    holder = shapeHolder;
            }
            if (!holder || !log)
                continue;
            if (++alike <= kMostAlikeNamesLogged) {
                SqlRows const other = connection.run("SELECT name FROM accounts WHERE id = ?", {*holder});
                log("stored names look alike (both kept): account " + std::to_string(id) + " \"" + shownInLog(name) +
                    "\" and account " + std::to_string(*holder) + " \"" +
                    (other.empty() ? std::string() : shownInLog(other.text(0, 0))) + "\"");
            }
        }
        if (page.rows.size() < static_cast<size_t>(kPage))
            break;
        after = page.integer(page.rows.size() - 1, 0);
    }
    if (log && alike > kMostAlikeNamesLogged)
        log(std::to_string(alike - kMostAlikeNamesLogged) +
            " more stored names look like another account's (not listed, all kept)");
}

} // namespace quelm::service
