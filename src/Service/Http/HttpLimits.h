#pragma once
// What one client may take of the front end: bytes of a request, time for a request, for a TLS
// handshake and for a load balancer's PROXY header, connections from one address; and the
// threads the front end runs on.

#include <chrono>
#include <cstddef>

namespace quelm::service {

constexpr size_t kMaxBodyBytes = 1024 * 1024;
// Idle TLS connections cost tens of kilobytes each before their handshake: this many bound the
// memory a flood can take to a few hundred megabytes, whatever the descriptor limit.
constexpr size_t kMostConnectionsByDefault = 4096;

struct HttpLimits
{
    // Past these a request is refused at once: 413 for the body (declared or as it arrives,
    // chunked or not), 431 for the header block (its bytes or its number of fields).
    size_t maxBodyBytes = kMaxBodyBytes;
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxHeaderFields = 100;
    // Waiting for a request on an open connection and reading all of it (headers and body).
    std::chrono::milliseconds requestDeadline{20'000};
    // Sending one reply.
    std::chrono::milliseconds replyDeadline{20'000};
    // A TLS handshake, from the moment the connection is accepted (or its PROXY header read).
    std::chrono::milliseconds handshakeDeadline{10'000};
    // The PROXY header a load balancer sends before anything else, from the moment the
    // connection is accepted: the balancer sends it at once.
    std::chrono::milliseconds proxyHeaderDeadline{5'000};
    // After a refusal the connection reads (and drops) what the client still sends for this
    // long before it closes, so the client reads the refusal instead of a reset.
    std::chrono::milliseconds lingerDeadline{2'000};
    // Open connections from one IPv4 address or one IPv6 /64; more are closed on accept.
    size_t connectionsPerAddress = 64;
    // Open connections as a whole, below the descriptor limit; past it the connection that has
    // waited longest for a request (or in one) is dropped for the new one.
    size_t openConnections = kMostConnectionsByDefault;
    size_t keepAliveRequests = 1000;
    // Threads that read and write every connection; none of them waits on the database.
    unsigned ioThreads = 2;
    // Threads that run the service's handlers (database, password hashes).
    unsigned workerThreads = 64;
};

} // namespace quelm::service
