#include "Host/URLLoading/URL.h"

#include <cctype>
#include <string_view>

namespace ns {

namespace {

// Parsed here rather than by libcurl, so that reading a URL (the service address at launch)
// does not load the HTTP stack before the first request.

bool isSchemeChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

// Characters a host name may hold: letters, digits and the unreserved and sub-delimiter marks
// of a registered name, plus percent escapes.
bool isHostChar(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '%':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

bool isIPv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

uint16_t defaultPort(const std::string& scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return 0;
}

} // namespace

std::optional<URL> URL::parse(const std::string& text)
{
    // No white space or control characters anywhere.
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return std::nullopt;
    }
    std::string_view rest(text);

    // scheme "://": no guessing of a missing scheme ("example.org/x" is not an absolute URL).
    auto colon = rest.find("://");
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(rest[0])))
        return std::nullopt;
    for (char c : rest.substr(0, colon))
        if (!isSchemeChar(c))
            return std::nullopt;
    URL url;
    url.m_text = text;
    for (char c : rest.substr(0, colon))
        url.m_scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    rest.remove_prefix(colon + 3);

    // The authority runs to the path, the query or the fragment; user information before its
    // last "@" is not part of the host.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    rest.remove_prefix(authority.size());
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        // A numeric IPv6 host, given in brackets; callers (getaddrinfo) want it bare.
        auto close = authority.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        for (char c : host)
            if (!isIPv6Char(c))
                return std::nullopt;
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else {
        auto portColon = authority.rfind(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string_view::npos)
            port = authority.substr(portColon + 1);
        for (char c : host)
            if (!isHostChar(c))
                return std::nullopt;
    }
    if (host.empty())
        return std::nullopt;
    url.m_host = std::string(host);

    // An empty port ("host:/") means the scheme's default.
    url.m_port = defaultPort(url.m_scheme);
    if (!port.empty()) {
        if (port.size() > 5)
            return std::nullopt;
        unsigned long value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            value = value * 10 + static_cast<unsigned long>(c - '0');
        }
        if (value > 65535)
            return std::nullopt;
        url.m_port = static_cast<uint16_t>(value);
    }

    // The fragment is never sent and not kept.
    rest = rest.substr(0, rest.find('#'));
    auto question = rest.find('?');
    std::string_view path = rest.substr(0, question);
    url.m_path = path.empty() ? "/" : std::string(path);
    if (question != std::string_view::npos)
        url.m_query = std::string(rest.substr(question + 1));
    return url;
}

std::string URL::loggableDescription() const { return m_host + ":" + std::to_string(m_port) + m_path; }

} // namespace ns
