#pragma once
// The PROXY protocol header a TCP load balancer puts before a connection's own bytes to name the
// client it took the connection from: version 1 (one line of text) or version 2 (binary). Read
// from the bytes that have arrived so far, without reading past the header's end.

#include <cstddef>
#include <string>
#include <string_view>

namespace quelm::service {

// The longest header taken: a version 1 line is at most 107 bytes; a version 2 header is its
// 16 bytes and the addresses (216 bytes at most) with room for the balancer's extensions.
constexpr size_t kMostProxyHeaderBytes = 4096;

struct ProxyHeader
{
    enum class State {
        // What arrived is the start of a header: read on.
        Incomplete,
        // Not a header, or a malformed, unsupported or oversize one: the connection is closed.
        Malformed,
        // The header is whole: `length` bytes, naming `client`.
        Complete,
    };
    State state = State::Incomplete;
    size_t length = 0;
    // The client's IP address ("203.0.113.7", "2001:db8::1"; an IPv4-mapped IPv6 address as its
    // IPv4 one). Empty when the header names no client of its own: the balancer's own connection
    // (version 2 LOCAL, its health checks) or an address family it does not tell (version 1
    // UNKNOWN, version 2 UNSPEC or UNIX): the connection's own address then stands.
    std::string client;
};

ProxyHeader readProxyHeader(std::string_view bytes);

} // namespace quelm::service
