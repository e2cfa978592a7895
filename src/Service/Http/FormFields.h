#pragma once
// Reading what a client sends: query strings, form bodies (url-encoded or multipart) and the
// Basic credentials of the Authorization header. Every reader bounds what it accepts and
// answers nullopt for malformed input rather than guessing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelm::service {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// At most this many fields in one query or body.
constexpr size_t kMaxFormFields = 64;

// "%41" -> "A", "+" -> " "; nullopt for a broken escape or text that is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// "a=1&b=2" (names and values percent-decoded).
std::optional<FormFields> parseUrlEncoded(std::string_view text);

// A multipart/form-data body with the boundary from `contentType`; text parts only (a part
// with a file name is skipped). Values are percent-decoded as the game escapes them.
std::optional<FormFields> parseMultipart(std::string_view body, std::string_view contentType);

// The first value of `name`, if any.
std::optional<std::string> fieldValue(FormFields const& fields, std::string_view name);

struct BasicCredentials
{
    std::string user;
    std::string password;
};

// "Basic base64(user:password)"; nullopt when absent or malformed.
std::optional<BasicCredentials> parseBasicAuthorization(std::string_view header);

// True for UTF-8 text with no control characters, C0 (U+0000-U+001F), DEL or C1 (U+0080-U+009F);
// tab and line breaks (CR, LF) allowed when asked.
bool isPrintableUtf8(std::string_view text, bool allowLineBreaks = false);
// Characters (code points) of UTF-8 text.
size_t utf8Length(std::string_view text);

} // namespace quelm::service
