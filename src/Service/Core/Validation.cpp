#include "Service/Core/Validation.h"

#include "Service/Http/FormFields.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quelm::service {

namespace {

// The characters the game blanks out of names.
constexpr char kNeverInNames[] = "<>&";

// Characters that change the order in which the text around them is shown (the bidirectional
// controls: U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and the invisible U+FEFF: with
// them a name can be shown as another one. In UTF-8.
constexpr char const* kHiddenInNames[] = {
    "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD",
    "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9", "\xEF\xBB\xBF",
};

bool holdsHiddenCharacters(std::string const& name)
{
    for (char const* hidden : kHiddenInNames)
        if (name.find(hidden) != std::string::npos)
            return true;
    return false;
}

} // namespace

bool isAcceptableName(std::string const& name)
{
    size_t const length = utf8Length(name);
    if (length < kMinNameLength || length > kMaxNameLength || !isPrintableUtf8(name))
        return false;
    if (name.find_first_of(kNeverInNames) != std::string::npos || holdsHiddenCharacters(name))
        return false;
    return name.find_first_not_of(' ') != std::string::npos;
}

bool someNameMayHold(std::string const& text) { return text.find_first_of(kNeverInNames) == std::string::npos; }

bool foldsIntoAscii(std::string_view text)
{
    for (std::string_view letter : {"\u0130", "\u0131", "\u017f", "\u212a"})
        if (text.find(letter) != std::string_view::npos)
            return true;
    return false;
}

bool isAcceptableEmail(std::string const& email)
{
    if (email.size() < 5 || email.size() > kMaxEmailLength || !isPrintableUtf8(email) || foldsIntoAscii(email))
        return false;
    if (email.find_first_of(" <>&\"'") != std::string::npos)
        return false;
    size_t const at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    size_t const dot = email.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < email.size();
}

bool isAcceptablePassword(std::string const& password)
{
    return password.size() >= kMinPasswordLength && password.size() <= kMaxPasswordLength;
}

std::optional<int64_t> parseDecimal(std::string const& text, int64_t most, size_t longest)
{
    if (text.empty() || text.size() > longest)
        return std::nullopt;
    int64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most)
        return std::nullopt;
    return value;
}

std::optional<int64_t> accountRevisionOf(std::string const& text)
{
    // A first digit from 1 to 9 leaves out a sign and a leading zero; 18 digits always fit.
    if (text.empty() || text[0] < '1' || text[0] > '9')
        return std::nullopt;
    return parseDecimal(text, std::numeric_limits<int64_t>::max(), 18);
}

bool isUploadId(std::string const& text)
{
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

} // namespace quelm::service
