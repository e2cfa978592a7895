/*
 * Decides whether a URL or a bare host leads to the loopback interface without asking a name
 * server. The URL check lets libcurl split the text, insists on plain http without user
 * information, and passes the host on to the numeric check. That one turns the host into socket
 * addresses and tests each of them. A failure at any step answers false.
 */
#include "Host/URLLoading/LoopbackAddress.h"

#include "Host/URLLoading/CurlLibrary.h"

#include <arpa/inet.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>

namespace ns {

namespace {

bool isLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        auto const* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        // ::ffff:127.x.x.x reaches the IPv4 loopback.
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// One part of the parsed URL, or "" when it has none.
std::string partOf(const CurlLibrary& curl, CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl.url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string value(text);
    // The text was allocated by libcurl and must go back through its own free, after the copy is
    // made.
    curl.free(text);
    return value;
}

} // namespace

bool isNumericLoopbackHost(const std::string& host)
{
    std::string bare = host;
    // A URL carries an IPv6 host as "[::1]", but getaddrinfo wants "::1".
    if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    if (bare.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Keeps getaddrinfo from looking names up: "localhost" fails here instead of being resolved.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(bare.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool allLoopback = true;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        allLoopback = allLoopback && entry->ai_addr && isLoopback(entry->ai_addr);
    ::freeaddrinfo(found);
    return allLoopback;
}

bool isHttpUrlToNumericLoopback(const std::string& url)
{
    const CurlLibrary* curl = CurlLibrary::shared();
    if (!curl)
        return false;
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl->url(), curl->url_cleanup);
    if (!parsed || curl->url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    if (partOf(*curl, parsed.get(), CURLUPART_SCHEME) != "http")
        return false;
    if (!partOf(*curl, parsed.get(), CURLUPART_USER).empty() ||
        !partOf(*curl, parsed.get(), CURLUPART_PASSWORD).empty() ||
        !partOf(*curl, parsed.get(), CURLUPART_OPTIONS).empty())
        return false;
    return isNumericLoopbackHost(partOf(*curl, parsed.get(), CURLUPART_HOST));
}

} // namespace ns
