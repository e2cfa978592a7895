/*
 * Escapes text byte by byte into a small ASCII set and turns such text back into UTF-8. Decoding
 * works in two stages: the escapes are resolved into raw bytes, then the whole result is checked,
 * so a malformed escape and a malformed character both end as nil.
 */
#include "Platform/Email/EmailPrompter.h"

#include <cstdint>

char const* const EmailPrompter::illegalCharacters = "!@#$%^&*()+=\\][{}|';:\"/.,<>?`~ ";

namespace {

bool staysUnescaped(unsigned char c)
{
    // Explicit ranges keep the test independent of the locale; bytes from 0x80 up match none of
    // them, so each byte of a multi-byte character is escaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

int emailHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string const& text)
{
    size_t i = 0;
    size_t const n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t min = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // min is the smallest code point that needs this length, which exposes overlong forms:
            // C0 80 decodes to 0, below 0x80, and is refused.
            length = 2, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

onRetainedPtr<NSString> EmailPrompter::convertToValidParameter(onRetainedPtr<NSString> text)
{
    if (text.isNil())
        return text;
    static char const kHex[] = "0123456789ABCDEF";
    std::string const& in = *text;
    std::string out;
    // Worst case, every byte becoming three characters, so the string does not grow while it is
    // filled.
    out.reserve(in.size() * 3);
    for (char ch : in) {
        // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index
        // outside kHex.
        unsigned char c = static_cast<unsigned char>(ch);
        if (staysUnescaped(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return onRetainedPtr<NSString>(std::move(out));
}

onRetainedPtr<NSString> EmailPrompter::convertFromValidParameter(std::string const& in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // A missing digit counts as -1, like a wrong one: "%4" at the end gives high 4, low -1 and
        // so nil.
        int high = i + 1 < in.size() ? emailHexValue(in[i + 1]) : -1;
        int low = i + 2 < in.size() ? emailHexValue(in[i + 2]) : -1;
        if (high < 0 || low < 0)
            return onRetainedPtr<NSString>();
        out.push_back(static_cast<char>((high << 4) | low));
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    // Checked on the complete text because one character can span several escapes, as in "%C3%A9".
    if (!isValidUtf8(out))
        return onRetainedPtr<NSString>();
    return onRetainedPtr<NSString>(std::move(out));
}

onRetainedPtr<NSString> EmailPrompter::convertFromValidParameter(onRetainedPtr<NSString> const& text)
{
    if (text.isNil())
        return text;
    return convertFromValidParameter(*text);
}
