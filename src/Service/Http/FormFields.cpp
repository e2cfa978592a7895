/*
 * Turns request text into checked values: query strings and form bodies into name and value pairs,
 * a Basic header into user and password. Both form parsers split the raw text first and pass the
 * pieces through `percentDecode` after, which also refuses results that are not UTF-8. One bad
 * piece fails the whole input. Control characters are not refused on that path; `isPrintableUtf8`
 * is the separate check for them.
 */
#include "Service/Http/FormFields.h"

#include <sodium.h>

namespace quelm::service {

namespace {

// Gives -1 for a character that is not a hex digit, which callers must test before shifting the
// result.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Builds the code point of each sequence, since the bit patterns alone do not show overlong forms
// or surrogates. E2 82 AC, for example, gives 2, then 0x82, then 0x20AC.
bool isUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto const c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // `i + extra` is the index of the sequence's last byte, so text cut off inside a character
        // is refused before anything past its end is read.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto const next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 would give 0, below the 0x80 that two bytes must reach; F4 90 80 80 gives
        // 0x110000, past the end.
        if (code < kSmallest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The boundary parameter of a multipart content type; the game separates the parameter with a
// comma, others with a semicolon.
std::optional<std::string> boundaryOf(std::string_view contentType)
{
    size_t const at = contentType.find("boundary=");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view value = contentType.substr(at + 9);
    value = value.substr(0, value.find_first_of(";, "));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.empty() || value.size() > 70)
        return std::nullopt;
    return std::string(value);
}

// The value of `name="..."` in a Content-Disposition line.
std::optional<std::string> dispositionParameter(std::string_view line, std::string_view name)
{
    // In `filename="a"; name="b"` the first match for `name="` follows an `e` and is skipped; the
    // second follows a space and gives `b`.
    std::string const key = std::string(name) + "=\"";
    size_t at = 0;
    while ((at = line.find(key, at)) != std::string_view::npos) {
        // "filename=" must not be taken for "name=".
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';') {
            size_t const start = at + key.size();
            size_t const end = line.find('"', start);
            if (end == std::string_view::npos)
                return std::nullopt;
            return std::string(line.substr(start, end - start));
        }
        at += key.size();
    }
    return std::nullopt;
}

} // namespace

bool isPrintableUtf8(std::string_view text, bool allowLineBreaks)
{
    // Single bytes can be judged before the UTF-8 check: in valid text a byte below 0x80 is a
    // character of its own and C2 occurs only as a lead byte. Text that breaks this is refused by
    // the last line.
    for (size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if (c == 0x7F || (c < 0x20 && !(allowLineBreaks && (c == '\n' || c == '\r' || c == '\t'))))
            return false;
        // U+0080 to U+009F (C1 controls, U+0085 a line break to some readers): C2 80 to C2 9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
    }
    return isUtf8(text);
}

// Counts every byte that is not a continuation byte, so the text must already be valid UTF-8. The
// two bytes C3 A9 count as one.
size_t utf8Length(std::string_view text)
{
    size_t count = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            int const high = hexDigit(text[i + 1]);
            int const low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.push_back(static_cast<char>((high << 4) | low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Checked after decoding, because %C3%A9 forms one character only once both bytes stand
    // together.
    if (!isUtf8(out))
        return std::nullopt;
    return out;
}

// Splits before decoding, so %26 or %3D inside a value stays data. "a=1&&b" gives `a` with "1" and
// `b` with an empty value, while "=1" is refused for its empty name. Repeated names are kept in
// order, and `fieldValue` takes the first.
std::optional<FormFields> parseUrlEncoded(std::string_view text)
{
    FormFields fields;
    while (!text.empty()) {
        size_t const end = text.find('&');
        std::string_view const pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (pair.empty())
            continue;
        if (fields.size() == kMaxFormFields)
            return std::nullopt;
        size_t const equals = pair.find('=');
        auto name = percentDecode(pair.substr(0, equals));
        auto value = percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value || name->empty())
            return std::nullopt;
        fields.emplace_back(std::move(*name), std::move(*value));
    }
    return fields;
}

std::optional<FormFields> parseMultipart(std::string_view body, std::string_view contentType)
{
    auto const boundary = boundaryOf(contentType);
    if (!boundary)
        return std::nullopt;
    std::string const delimiter = "--" + *boundary;
    FormFields fields;
    size_t at = body.find(delimiter);
    if (at == std::string_view::npos)
        return std::nullopt;
    // `at` stands on a delimiter at the top of each turn. What follows decides: "--" ends the
    // body, a line break starts a part, and anything else, such as a longer marker that merely
    // begins with the boundary, fails.
    for (;;) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--")
            return fields; // the closing delimiter
        if (body.substr(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        size_t const headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos)
            return std::nullopt;
        std::string_view headers = body.substr(at, headersEnd - at);
        size_t const contentStart = headersEnd + 4;
        // The line break before a delimiter is not part of the content; `at` later moves past
        // those two bytes to stand on the delimiter itself.
        size_t const next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos)
            return std::nullopt;
        std::string_view const content = body.substr(contentStart, next - contentStart);
        std::optional<std::string> name;
        bool isFile = false;
        while (!headers.empty()) {
            size_t const lineEnd = headers.find("\r\n");
            std::string_view const line = trim(headers.substr(0, lineEnd));
            headers = lineEnd == std::string_view::npos ? std::string_view() : headers.substr(lineEnd + 2);
            constexpr std::string_view kDisposition = "content-disposition:";
            if (line.size() >= kDisposition.size()) {
                std::string lowered(line.substr(0, kDisposition.size()));
                for (char& c : lowered)
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                if (lowered == kDisposition) {
                    name = dispositionParameter(line, "name");
                    isFile = dispositionParameter(line, "filename").has_value();
                }
            }
        }
        if (!name || name->empty())
            return std::nullopt;
        // A file part needs a name as well, but its content is neither decoded nor counted towards
        // the limit.
        if (!isFile) {
            if (fields.size() == kMaxFormFields)
                return std::nullopt;
            // As in a url-encoded body, a plus sign becomes a space and a broken escape fails the
            // whole body.
            auto value = percentDecode(content);
            if (!value || !isUtf8(*name))
                return std::nullopt;
            fields.emplace_back(std::move(*name), std::move(*value));
        }
        at = next + 2;
    }
}

std::optional<std::string> fieldValue(FormFields const& fields, std::string_view name)
{
    for (auto const& [key, value] : fields)
        if (key == name)
            return value;
    return std::nullopt;
}

std::optional<BasicCredentials> parseBasicAuthorization(std::string_view header)
{
    header = trim(header);
    if (header.size() < 6 || (header.substr(0, 6) != "Basic " && header.substr(0, 6) != "basic "))
        return std::nullopt;
    std::string_view const encoded = trim(header.substr(6));
    if (encoded.empty() || encoded.size() > 2048)
        return std::nullopt;
    std::string decoded(encoded.size(), '\0');
    size_t length = 0;
    // Base64 decodes to fewer bytes than it has characters, so a buffer of the encoded size is
    // enough. With no end pointer passed, sodium reports failure when characters are left over
    // that it could not parse.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), encoded.data(),
                          encoded.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    decoded.resize(length);
    size_t const colon = decoded.find(':');
    if (colon == std::string::npos || !isUtf8(decoded))
        return std::nullopt;
    // The first colon splits, so "user:a:b" gives the password "a:b". Either part may be empty.
    return BasicCredentials{decoded.substr(0, colon), decoded.substr(colon + 1)};
}

} // namespace quelm::service
