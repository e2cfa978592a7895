#include "Service/Http/ProxyHeader.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quelm::service {

namespace {

constexpr std::string_view kTextStart = "PROXY ";
// A version 1 line, "PROXY TCP6 <39> <39> 65535 65535\r\n" at its longest.
constexpr size_t kMostTextBytes = 107;
constexpr std::string_view kBinaryStart{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr size_t kBinaryFixedBytes = 16;

ProxyHeader incomplete() { return {}; }
ProxyHeader malformed() { return {ProxyHeader::State::Malformed, 0, {}}; }
ProxyHeader complete(size_t length, std::string client)
{
    return {ProxyHeader::State::Complete, length, std::move(client)};
}

// `bytes` is the beginning of `start` (or all of it and more).
bool beginsLike(std::string_view bytes, std::string_view start)
{
    size_t const shared = std::min(bytes.size(), start.size());
    return bytes.substr(0, shared) == start.substr(0, shared);
}

std::string textOf(in_addr const& v4)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &v4, text, sizeof text);
    return text;
}

std::string textOf(in6_addr const& v6)
{
    // IPv4 clients of a balancer on an IPv6 socket count as their IPv4 address, as direct ones do.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        return textOf(v4);
    }
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return text;
}

// The address's text in the family, normalised; empty when it is not one.
std::string addressText(std::string_view field, bool v6)
{
    if (field.find('\0') != std::string_view::npos)
        return {};
    std::string const text(field);
    if (v6) {
        in6_addr address{};
        return inet_pton(AF_INET6, text.c_str(), &address) == 1 ? textOf(address) : std::string();
    }
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 ? textOf(address) : std::string();
}

bool isPort(std::string_view field)
{
    if (field.empty() || field.size() > 5 || (field.size() > 1 && field[0] == '0'))
        return false;
    unsigned value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535;
}

// "PROXY TCP4 203.0.113.7 192.0.2.1 51000 443\r\n", "PROXY UNKNOWN ...\r\n": fields apart by
// one space each.
ProxyHeader readText(std::string_view bytes)
{
    if (bytes.size() < kTextStart.size())
        return beginsLike(bytes, kTextStart) ? incomplete() : malformed();
    if (!bytes.starts_with(kTextStart))
        return malformed();
    std::string_view const window = bytes.substr(0, kMostTextBytes);
    size_t const end = window.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return bytes.size() >= kMostTextBytes ? malformed() : incomplete();
    if (window[end] != '\r')
        return malformed();
    // A CR as the last byte: its LF is still to come, unless the line would then be too long.
    if (end + 1 == window.size())
        return window.size() == kMostTextBytes ? malformed() : incomplete();
    if (window[end + 1] != '\n')
        return malformed();
    size_t const length = end + 2;
    std::string_view line = bytes.substr(kTextStart.size(), end - kTextStart.size());
    std::string_view fields[6];
    size_t count = 0;
    while (count < 6) {
        size_t const space = line.find(' ');
        fields[count++] = line.substr(0, space);
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    // The balancer could not tell the client (not TCP, say): whatever follows is to be ignored.
    if (fields[0] == "UNKNOWN")
        return complete(length, {});
    if (fields[0] != "TCP4" && fields[0] != "TCP6")
        return malformed();
    if (count != 5)
        return malformed();
    bool const v6 = fields[0] == "TCP6";
    std::string client = addressText(fields[1], v6);
    if (client.empty() || addressText(fields[2], v6).empty() || !isPort(fields[3]) || !isPort(fields[4]))
        return malformed();
    return complete(length, std::move(client));
}

// The 12-byte signature, version and command, family and transport, the length of what
// follows, then the addresses (source first) and the balancer's extensions.
ProxyHeader readBinary(std::string_view bytes)
{
    if (bytes.size() < kBinaryStart.size())
        return beginsLike(bytes, kBinaryStart) ? incomplete() : malformed();
    if (!bytes.starts_with(kBinaryStart))
        return malformed();
    if (bytes.size() < kBinaryFixedBytes)
        return incomplete();
    auto const byteAt = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
    unsigned const version = byteAt(12) >> 4, command = byteAt(12) & 0x0f;
    unsigned const family = byteAt(13) >> 4, transport = byteAt(13) & 0x0f;
    if (version != 2 || command > 1 || family > 3 || transport > 2)
        return malformed();
    size_t const length = kBinaryFixedBytes + (size_t{byteAt(14)} << 8 | byteAt(15));
    if (length > kMostProxyHeaderBytes)
        return malformed();
    if (bytes.size() < length)
        return incomplete();
    size_t const addressBytes = length - kBinaryFixedBytes;
    bool const local = command == 0;
    // The balancer's own connection (a health check): it names no client.
    if (local)
        return complete(length, {});
    char const* const addresses = bytes.data() + kBinaryFixedBytes;
    constexpr unsigned kInet = 1, kInet6 = 2;
    if (family == kInet) {
        in_addr source{};
        if (addressBytes < 2 * sizeof source + 4)
            return malformed();
        std::memcpy(&source, addresses, sizeof source);
        return complete(length, textOf(source));
    }
    if (family == kInet6) {
        in6_addr source{};
        if (addressBytes < 2 * sizeof source + 4)
            return malformed();
        std::memcpy(&source, addresses, sizeof source);
        return complete(length, textOf(source));
    }
    // UNSPEC or a UNIX socket: no IP address to count the client by.
    return complete(length, {});
}

} // namespace

ProxyHeader readProxyHeader(std::string_view bytes)
{
    if (bytes.empty())
        return incomplete();
    if (bytes.front() == kTextStart.front())
        return readText(bytes);
    if (bytes.front() == kBinaryStart.front())
        return readBinary(bytes);
    return malformed();
}

} // namespace quelm::service
