/*
 * Splits a listen address into host and port by text alone, resolving nothing, and tells loopback
 * hosts by name or numeric address.
 */
#include "Service/Http/ListenAddress.h"

#include <arpa/inet.h>

namespace quelm::service {

std::optional<ListenAddress> parseListenAddress(std::string const& text)
{
    // The last colon is the separator, since an IPv6 host has colons of its own.
    size_t const colon = text.rfind(':');
    // At most five digits may follow the colon, so the port can't overflow the int before its
    // range check.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6)
        return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.back() != ']')
            return std::nullopt;
        host = host.substr(1, host.size() - 2);
    }
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535 || host.empty())
        return std::nullopt;
    return ListenAddress{host, port};
}

bool isLoopbackHost(std::string const& host)
{
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

} // namespace quelm::service
