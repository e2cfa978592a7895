#include "Service/Storage/EmailKey.h"

#include <algorithm>

namespace quelm::service {

namespace {

struct FoldedLetter
{
    char const* utf8;
    char const* ascii;
};
// Replaced as byte sequences, which UTF-8 never holds but as these letters.
constexpr FoldedLetter kFoldedLetters[] = {
    {"\u0130", "i"},
    {"\u0131", "i"},
    {"\u017f", "s"},
    {"\u212a", "k"},
};

} // namespace

std::string emailKey(std::string_view email)
{
    std::string key(email);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (FoldedLetter const& letter : kFoldedLetters) {
        std::string_view const from = letter.utf8;
        for (size_t at = key.find(from); at != std::string::npos; at = key.find(from, at + 1))
            key.replace(at, from.size(), letter.ascii);
    }
    return key;
}

std::string emailKeyOf(Dialect dialect, std::string const& operand)
{
    // SQLite's lower() folds ASCII letters only; PostgreSQL's folds by the locale, translate()
    // exactly those. replace() works on the text as stored, whatever the database's encoding.
    std::string key = dialect == Dialect::Sqlite
                          ? "lower(" + operand + ")"
                          : "translate(" + operand + ", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')";
    for (FoldedLetter const& letter : kFoldedLetters)
        key = "replace(" + key + ", '" + letter.utf8 + "', '" + letter.ascii + "')";
    return key;
}

} // namespace quelm::service
